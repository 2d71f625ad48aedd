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
    const float a = WheelTransform->localEulerAngles().x;
    WaterWheelTransform->SetLocalEulerAngles({0, a, 90});
}

void WaterWheel::OnTriggerStay(kh::Collider& other) {
    if (other.CompareTag("Water")) ShowWet(true);
}

void WaterWheel::OnTriggerExit(kh::Collider& other) {
    if (other.CompareTag("Water")) ShowWet(false);
}
