#include "effects/CustomSkidMarks.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

void CustomSkidMarks::Start() {
    wheelCollider = GetComponent<kh::WheelCollider>();
    kh::Skidmarks* manager = kh::GameObject::FindObjectOfType<kh::Skidmarks>();
    if (!manager) {
        kh::Log::Write("No skidmarks object found. Skidmarks will not be drawn");
        return;
    }
    skidmarks = manager;
}

void CustomSkidMarks::FixedUpdate() {
    kh::Skidmarks* marks = skidmarks.get();
    if (!marks) return;
    // Off the ground the hit stays as it was made here: no point, no normal.
    kh::WheelHit hit{};
    if (kh::WheelCollider* wheel = wheelCollider.get()) wheel->GetGroundHit(hit);
    // Every step marks at full strength, slip or not, so the track is unbroken.
    wheelSlipAmountSideways = 1;
    wheelSlipAmountForward = 1;
    const float lift = 2 * kh::Time::fixedDeltaTime();
    const kh::Vector3 at = hit.point + kh::Vector3{lift, lift, lift};
    kh::Log::Format("Point ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z);
    lastSkidmark = marks->AddSkidMark(at, hit.normal, wheelSlipAmountForward / 2.5f + wheelSlipAmountSideways * 0.5f,
                                      lastSkidmark);
}
