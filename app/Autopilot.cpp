#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "level/CheckPointController.h"
#include "level/TruckSpawnManager.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "state/MConstants.h"

namespace kh::app {

void Autopilot::Drive(float dt) {
    auto* buttons = MobileDrivingButtons::instance.get();
    auto* spawner = TruckSpawnManager::instance.get();
    auto* checkpoints = CheckPointController::instance.get();
    if (!buttons || !spawner || !checkpoints || !buttons->Active()) return;
    GameObject* truckObj = spawner->playerPosition.get();
    GameObject* target = checkpoints->targetCheckPoint.get();
    auto* truck = truckObj ? truckObj->GetComponent<VehicleController>() : nullptr;
    if (!truck || MConstants::isGameOver) {
        buttons->gas = 0;
        buttons->brake = 1;
        buttons->steer = 0;
        return;
    }
    if (crash_) {
        Crash(dt);
        return;
    }
    const Transform& t = truck->transform();
    const float speed = truck->speedKmh();

    // A truck on its side or roof, or stuck against something, is put back as a player would.
    upsideDownFor_ = t.up().y < 0.35f ? upsideDownFor_ + dt : 0;
    stuckFor_ = (std::fabs(speed) < 1.5f && buttons->gas > 0.5f) ? stuckFor_ + dt : 0;
    if (upsideDownFor_ > 1.5f || stuckFor_ > 6.0f) {
        upsideDownFor_ = stuckFor_ = 0;
        ++resetsPressed_;
        spawner->ResetCar();
        return;
    }

    if (!target) {
        buttons->gas = 0;
        buttons->brake = std::fabs(speed) > 1 ? 1.0f : 0.0f;
        buttons->steer = 0;
        return;
    }
    const Vector3 local = t.InverseTransformPoint(target->transform().position());
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);
    const float headingError = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    const float turn = std::min(1.0f, std::fabs(headingError) / tuning_.fullLockDeg);
    float desired = tuning_.cruiseKmh + (tuning_.cornerKmh - tuning_.cruiseKmh) * turn;
    if (distance < 15) desired = std::min(desired, tuning_.arrivalKmh);
    if (std::fabs(headingError) > 100) desired = tuning_.cornerKmh;  // target behind: turn round slowly

    buttons->steer = std::clamp(headingError / tuning_.fullLockDeg, -1.0f, 1.0f);
    const float error = desired - speed;
    buttons->gas = std::clamp(error / 8.0f, 0.0f, 1.0f);
    buttons->brake = error < -4 ? std::clamp(-error / 10.0f, 0.0f, 1.0f) : 0.0f;
    buttons->handbrake = false;
}

void Autopilot::Crash(float dt) {
    auto* buttons = MobileDrivingButtons::instance.get();
    GameObject* truckObj = TruckSpawnManager::instance->playerPosition.get();
    const Transform& t = truckObj->transform();
    // The nearest "Land" or "Water" object of the level; the wide ground itself does not count.
    GameObject* target = nullptr;
    float best = 1e30f;
    for (const auto& o : GameObject::All()) {
        if (!o->activeInHierarchy() || (!o->CompareTag("Land") && !o->CompareTag("Water")) || o->name == "Ground")
            continue;
        const float d = (o->transform().position() - t.position()).sqrMagnitude();
        if (d < best) best = d, target = o.get();
    }
    crashClock_ += dt;
    buttons->gas = 1;
    buttons->brake = 0;
    if (!target || std::sqrt(best) < 25) {
        // Swerve hard from side to side: the load flies or the truck rolls.
        buttons->steer = std::sin(crashClock_ * 2.6f) > 0 ? 1.0f : -1.0f;
        return;
    }
    const Vector3 local = t.InverseTransformPoint(target->transform().position());
    buttons->steer = std::clamp(std::atan2(local.x, local.z) * Mathf::Rad2Deg / 20.0f, -1.0f, 1.0f);
}

}  // namespace kh::app
