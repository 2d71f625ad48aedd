#include "effects/WheelMeshTurner.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/WheelCollider.h"

void WheelMeshTurner::Start() { wheel_ = GetComponent<kh::WheelCollider>(); }

void WheelMeshTurner::Update() {
    if (!wheel_ || !mesh) return;
    // rpm turns of 360 degrees a minute: 6 degrees a second each. A wheel at rest and not
    // steered anew leaves its mesh as it is.
    const float turn = wheel_->rpm() * 6 * kh::Time::deltaTime();
    if (turn == 0 && wheel_->steerAngle == steer_) return;
    spin_ = std::fmod(spin_ + turn, 360.0f);
    steer_ = wheel_->steerAngle;
    mesh->localRotation = kh::Quaternion::Euler(spin_, steer_, 0);
}
