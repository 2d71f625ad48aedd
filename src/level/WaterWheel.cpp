#include "level/WaterWheel.h"

#include "platform/GameObject.h"

void WaterWheel::Start() {
    WheelMeshRendrer = WheelTransform->gameObject().GetComponent<kh::MeshRenderer>();
    WaterWheelMeshRendrer = WaterWheelTransform->gameObject().GetComponent<kh::MeshRenderer>();
    ShowWet(false);
}

void WaterWheel::ShowWet(bool wet) {
    if (WheelMeshRendrer) WheelMeshRendrer->enabled = !wet;
    if (WaterWheelMeshRendrer) WaterWheelMeshRendrer->enabled = wet;
}

void WaterWheel::FixedUpdate() {
    // The wet mesh takes the wheel mesh's turn. While neither turn has changed since the last
    // step (their change moments as then), writing it again would give the same bits.
    const auto& from = WheelTransform->localRotation;
    const auto& to = WaterWheelTransform->localRotation;
    if (followed_ && from.changed() == fromSeen_ && to.changed() == toSeen_) return;
    WaterWheelTransform->SetLocalEulerAngles({0, from->eulerAngleX(), 90});
    followed_ = true;
    fromSeen_ = from.changed();
    toSeen_ = to.changed();
}

void WaterWheel::OnTriggerStay(kh::Collider& other) {
    if (other.CompareTag("Water")) ShowWet(true);
}

void WaterWheel::OnTriggerExit(kh::Collider& other) {
    if (other.CompareTag("Water")) ShowWet(false);
}
