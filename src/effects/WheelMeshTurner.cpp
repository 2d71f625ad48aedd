#include "effects/WheelMeshTurner.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/WheelCollider.h"

void WheelMeshTurner::Start() { wheel_ = GetComponent<kh::WheelCollider>(); }

void WheelMeshTurner::Update() {
    if (!wheel_ || !mesh) return;
    // rpm turns of 360 degrees a minute: 6 degrees a second each.
    spin_ = std::fmod(spin_ + wheel_->rpm() * 6 * kh::Time::deltaTime(), 360.0f);
    mesh->localRotation = kh::Quaternion::Euler(spin_, wheel_->steerAngle, 0);
}
