#pragma once
// On a wheel collider's object: an unbroken tyre track, one mark of the same strength each
// physics step, fed to the scene's skid-mark manager.
#include "platform/Ref.h"
#include "platform/Script.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/Skidmarks.h"

class CustomSkidMarks : public kh::Script {
public:
    float startSlipValue = 0.25f;
    kh::Ref<kh::Skidmarks> skidmarks;
    int lastSkidmark = -1;
    kh::Ref<kh::WheelCollider> wheelCollider;
    float wheelSlipAmountSideways = 0;
    float wheelSlipAmountForward = 0;

    void Start() override;
    void FixedUpdate() override;
};
