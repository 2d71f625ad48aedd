#pragma once
// The showroom camera: one-finger swipes turn it around the truck and tilt it, the motion
// dies away after the finger lifts; it can turn by itself (R toggles, Left Shift held turns
// fast), the scroll wheel zooms, and it can pull in front of obstacles.
#include "platform/GameObject.h"
#include "platform/Script.h"

class OrbitCameraMenu : public kh::Script {
public:
    kh::Ref<kh::GameObject> target;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 1;
    float autoRotateSpeedFast = 5;
    float distance = 1.5f;
    float distanceMin = 1;
    float distanceMax = 3;
    float speed = 1;
    float xSpeed = 1;
    float ySpeed = 1;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float smoothTime = 2;
    bool collision = false;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    static float ClampAngle(float angle, float min, float max);

    float yaw() const { return rotationYAxis; }
    float pitch() const { return rotationXAxis; }
    float swipeVelocityX() const { return velocityX; }
    float swipeVelocityY() const { return velocityY; }

private:
    float originalAutoRotateSpeed = 1;
    float autoRotateValue = 1;
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0;
    float velocityY = 0;
    bool faster = false;
    bool rkeyActive = false;
};
