#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleSettings.h"

namespace kh {

void VehicleController::Start() {
    rigid_ = GetComponent<Rigidbody>();
    wheels_ = GetComponentsInChildren<WheelCollider>(true);
    steers_.clear();
    for (WheelCollider* w : wheels_) steers_.push_back(w->transform().localPosition->z > 0);
}

float VehicleController::speedKmh() const {
    if (!rigid_) return 0;
    return Vector3::Dot(rigid_->velocity(), transform().forward()) * 3.6f;
}

void VehicleController::ReadInputs() {
    throttle_ = brake_ = steer_ = 0;
    handbrake_ = false;
    MobileDrivingButtons* buttons = MobileDrivingButtons::instance.get();
    if (buttons && buttons->handbrake) handbrake_ = true;
    if (!canControl || VehicleSettings::isResetting || !buttons || !buttons->Active()) return;
    throttle_ = std::clamp(buttons->gas, 0.0f, 1.0f);
    brake_ = std::clamp(buttons->brake, 0.0f, 1.0f);
    steer_ = std::clamp(buttons->steer, -1.0f, 1.0f);
    handbrake_ = handbrake_ || buttons->handbrake;
}

void VehicleController::FixedUpdate() {
    if (!rigid_ || wheels_.empty()) return;
    ReadInputs();
    const DrivingBehavior& behavior = VehicleSettings::behavior();
    const float speed = speedKmh();

    // Brake pressed while (nearly) stopped or rolling back means reverse, as on the phone.
    float drive = throttle_;
    float braking = brake_;
    if (brake_ > 0.1f && speed < 2.0f) {
        drive = -brake_;
        braking = 0;
    }
    if (drive > 0 && speed > topSpeedKmh) drive = 0;
    if (drive < 0 && -speed > reverseTopSpeedKmh) drive = 0;

    // Steering eases off with speed so a loaded truck does not flick over.
    const float speedFactor = 1.0f / (1.0f + std::max(0.0f, std::fabs(speed) - 20.0f) / 40.0f);
    const float steerAngle = steer_ * maxSteerAngle * speedFactor * (0.6f + 0.4f * behavior.steerHelper);

    const float torquePerWheel = maxMotorTorque * behavior.torqueScale * drive / static_cast<float>(wheels_.size());
    const float brakePerWheel = maxBrakeTorque * braking;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        w.motorTorque = torquePerWheel;
        w.brakeTorque = brakePerWheel;
        if (handbrake_ && !steers_[i]) w.brakeTorque = std::max(w.brakeTorque, maxBrakeTorque);
        w.steerAngle = steers_[i] ? steerAngle : 0;
    }
    // Idle drag: a truck with no input rolls to a stop instead of coasting for ever, and once
    // (nearly) stopped it holds, as a truck in gear does, instead of creeping.
    if (drive == 0 && braking == 0 && !handbrake_) {
        const float idle = std::fabs(speed) < kHoldBelowKmh ? maxBrakeTorque : 0.02f * maxBrakeTorque;
        for (WheelCollider* w : wheels_) w->brakeTorque = std::max(w->brakeTorque, idle);
    }
}

}  // namespace kh
