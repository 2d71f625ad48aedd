#pragma once
// A truck of the vehicle package: a rigid body on wheel colliders, driven by throttle, brake
// and steering. It reads the on-screen driving buttons while it can be controlled; the
// autopilot drives by pressing those buttons.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"

namespace kh {

class Rigidbody;
class WheelCollider;

class VehicleController : public Script {
public:
    // Off: the truck takes no input (it rolls on, brakes held).
    bool canControl = false;
    float maxMotorTorque = 3000;     // newton metres at the driven wheels, shared
    float maxBrakeTorque = 6000;
    float maxSteerAngle = 32;        // degrees at the front wheels
    float topSpeedKmh = 80;
    float reverseTopSpeedKmh = 20;
    static constexpr float kHoldBelowKmh = 1;  // with no input a truck slower than this holds still
    Ref<GameObject> attachedTrailer;  // a trailer hitched under the truck, if any

    // The inputs used in the last physics step (0 to 1; steer −1 to 1).
    float throttleInput() const { return throttle_; }
    float brakeInput() const { return brake_; }
    float steerInput() const { return steer_; }
    bool handbrakeInput() const { return handbrake_; }

    float speedKmh() const;          // signed: negative when reversing
    Rigidbody* rigid() const { return rigid_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    void Start() override;
    void FixedUpdate() override;

private:
    void ReadInputs();
    Rigidbody* rigid_ = nullptr;
    std::vector<WheelCollider*> wheels_;
    std::vector<bool> steers_;  // front wheels steer
    float throttle_ = 0, brake_ = 0, steer_ = 0;
    bool handbrake_ = false;
};

}  // namespace kh
