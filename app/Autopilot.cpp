#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "level/CheckPointController.h"
#include "level/FinishLineController.h"
#include "platform/vehicle/WaypointPath.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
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

    // A lap race has no checkpoints: round the loop of the race path instead.
    if (!target && FinishLineController::instance)
        if (auto* path = GameObject::FindObjectOfType<WaypointPath>(); path && !path->points.empty()) {
            raceTarget_ %= path->points.size();
            if (!raceMarker_) raceMarker_ = &GameObject::Create("AutopilotRaceTarget");
            Vector3 p = path->points[raceTarget_];
            if (Vector3::Distance(p, t.position()) < 12) {
                raceTarget_ = path->Next(raceTarget_);
                p = path->points[raceTarget_];
            }
            raceMarker_->transform().SetPosition(p);
            target = raceMarker_.get();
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
    // On a pick-up level a careless driver first spends the free resets (nothing is aboard
    // yet to lose), then fetches the load as usual: a drop afterwards ends the run.
    if (LevelsManager::instance && LevelsManager::instance->CurrentLevel().isPickUpLevel && !MConstants::isPassengerPicked) {
        auto* hud = HudMenuManager::instance.get();
        crashClock_ += dt;
        if (hud && hud->playerHealth > 0 && crashClock_ > 1.0f) {
            crashClock_ = 0;
            ++resetsPressed_;
            TruckSpawnManager::instance->ResetCar();
            return;
        }
        crash_ = false;
        Drive(dt);
        crash_ = true;
        return;
    }
    const Transform& t = truckObj->transform();
    // Into the nearest water if the level has some; else flat out over the open ground and
    // then swerving hard from side to side, so the load flies or the truck rolls.
    GameObject* water = nullptr;
    float best = 1e30f;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Water")) {
        const float d = (o->transform().position() - t.position()).sqrMagnitude();
        if (d < best) best = d, water = o;
    }
    crashClock_ += dt;
    buttons->gas = 1;
    buttons->brake = 0;
    if (water) {
        const Vector3 local = t.InverseTransformPoint(water->transform().position());
        buttons->steer = std::clamp(std::atan2(local.x, local.z) * Mathf::Rad2Deg / 20.0f, -1.0f, 1.0f);
        return;
    }
    buttons->steer = crashClock_ < 6 ? 0.0f : (std::sin(crashClock_ * 3.0f) > 0 ? 1.0f : -1.0f);
}

}  // namespace kh::app
