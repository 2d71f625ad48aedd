#pragma once
// Swaps a wheel's mesh for its wet variant while the wheel is in water.
#include <cstdint>

#include "platform/Rendering.h"
#include "platform/Script.h"

class WaterWheel : public kh::Script {
public:
    kh::Transform* WheelTransform = nullptr;
    kh::Transform* WaterWheelTransform = nullptr;
    float ParticleSize = 4;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerStay(kh::Collider& other) override;
    void OnTriggerExit(kh::Collider& other) override;

private:
    void ShowWet(bool wet);
    kh::MeshRenderer* WheelMeshRendrer = nullptr;
    kh::MeshRenderer* WaterWheelMeshRendrer = nullptr;
    // The change moments of both turns when the wet mesh last followed.
    bool followed_ = false;
    std::uint64_t fromSeen_ = 0, toSeen_ = 0;
};
