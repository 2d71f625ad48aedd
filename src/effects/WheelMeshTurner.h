#pragma once
// Turns a wheel's mesh as its wheel collider rolls and steers, each frame.
#include "platform/Script.h"
#include "platform/Transform.h"

namespace kh {
class WheelCollider;
}

class WheelMeshTurner : public kh::Script {
public:
    kh::Transform* mesh = nullptr;

    void Start() override;
    void Update() override;

private:
    kh::WheelCollider* wheel_ = nullptr;
    float spin_ = 0;   // degrees about the axle
    float steer_ = 0;  // the steering last shown
};
