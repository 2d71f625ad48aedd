#include "Autopilot.h"

#include <algorithm>
#include <cmath>

#include "level/CheckPoint.h"
#include "level/CheckPointController.h"
#include "level/CoinCollector.h"
#include "level/FinishLineController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "level/TruckSpawnManager.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WaypointPath.h"
#include "replay/InputLog.h"
#include "state/MConstants.h"

namespace kh::app {

namespace {

// The race path FindObjectOfType would find: the first on an active object.
WaypointPath* ActivePath(const SceneIndex& index) {
    for (const auto& ref : index.paths())
        if (WaypointPath* p = ref.get(); p && p->gameObject().activeInHierarchy()) return p;
    return nullptr;
}

// Ground a truck drives over, not into: the terrain, and the road with its shoulders.
bool Ground(const Collider& c) {
    const std::string& name = c.gameObject().name;
    return dynamic_cast<const TerrainCollider*>(&c) || name.rfind("Road", 0) == 0 || name.rfind("Shoulder", 0) == 0;
}

}  // namespace

void Autopilot::Track(GameObject* truck) {
    index_.Refresh();
    if (truck == truck_.get() && partsWalk_ == index_.walks()) return;
    partsWalk_ = index_.walks();
    truck_ = truck;
    controller_ = truck ? truck->GetComponent<VehicleController>() : nullptr;
    body_ = truck ? truck->GetComponent<Rigidbody>() : nullptr;
    wheels_.clear();
    if (truck)
        for (WheelCollider* w : truck->GetComponentsInChildren<WheelCollider>(true)) wheels_.emplace_back(w);
}

CheckPoint* Autopilot::PointOf(GameObject& target) {
    if (&target != target_.get() || targetWalk_ != index_.walks()) {
        targetWalk_ = index_.walks();
        target_ = &target;
        targetPoint_ = target.GetComponent<CheckPoint>();
    }
    return targetPoint_.get();
}

// Front to rear axle, from the mounts of the wheels in play.
float Autopilot::WheelBase() const {
    float front = 0, rear = 0;
    for (const auto& ref : wheels_)
        if (const WheelCollider* w = ref.get(); w && w->gameObject().activeInHierarchy()) {
            front = std::max(front, w->transform().localPosition->z);
            rear = std::min(rear, w->transform().localPosition->z);
        }
    return std::max(1.0f, front - rear);
}

void Autopilot::Drive(float dt) {
    auto* buttons = MobileDrivingButtons::instance.get();
    auto* spawner = TruckSpawnManager::instance.get();
    auto* checkpoints = CheckPointController::instance.get();
    if (!buttons || !spawner || !checkpoints || !buttons->Active()) return;
    GameObject* truckObj = spawner->playerPosition.get();
    GameObject* target = checkpoints->targetCheckPoint.get();
    Track(truckObj);
    VehicleController* truck = controller_.get();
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

    // A truck on its side or roof, or stuck against something, is put back as a player would;
    // never while the game holds it (the countdown, a reset, a cut-scene).
    const bool held = !MConstants::isGameStarted || VehicleSettings::isResetting || !truck->canControl;
    upsideDownFor_ = !held && t.up().y < 0.35f ? upsideDownFor_ + dt : 0;
    stuckFor_ = !held && std::fabs(speed) < 1.5f && buttons->gas > 0.5f ? stuckFor_ + dt : 0;
    if (upsideDownFor_ > tuning_.upsideDownSeconds || stuckFor_ > tuning_.stuckSeconds) {
        upsideDownFor_ = stuckFor_ = 0;
        ++resetsPressed_;
        replay::InputLog::Reset();
        spawner->ResetCar();
        return;
    }

    // A lap race has no checkpoints: round the loop of the race path instead.
    Vector3 after;  // where the way goes on from the target, to slow down for the turn there
    bool hasAfter = false;
    if (!target && FinishLineController::instance)
        if (WaypointPath* path = ActivePath(index_); path && !path->points.empty()) {
            raceTarget_ %= path->points.size();
            if (!raceMarker_) raceMarker_ = &GameObject::Create("AutopilotRaceTarget");
            Vector3 p = path->points[raceTarget_];
            if (Vector3::Distance(p, t.position()) < 12) {
                raceTarget_ = path->Next(raceTarget_);
                p = path->points[raceTarget_];
            }
            raceMarker_->transform().SetPosition(p);
            target = raceMarker_.get();
            after = path->points[path->Next(raceTarget_)];
            hasAfter = true;
        }
    // Free drive has no course: tour the coins, nearest first.
    if (!target && MConstants::CurrentGameMode == GAME_MODES::FREE) {
        float best = 1e30f;
        for (const auto& ref : index_.coins()) {
            CoinCollector* coin = ref.get();
            if (!coin || !coin->gameObject().activeInHierarchy()) continue;
            const float d = (coin->transform().position() - t.position()).sqrMagnitude();
            if (d < best) best = d, target = &coin->gameObject();
        }
    }
    if (!target) {
        buttons->gas = 0;
        buttons->brake = std::fabs(speed) > 1 ? 1.0f : 0.0f;
        buttons->steer = 0;
        return;
    }
    if (auto* cp = PointOf(*target); cp && cp->nextPoint && !cp->isFinishPoint) {
        after = cp->nextPoint->transform().position();
        hasAfter = true;
    }
    const Vector3 goal = target->transform().position();
    const Vector3 local = t.InverseTransformPoint(goal);
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);
    const float headingError = std::atan2(local.x, local.z) * Mathf::Rad2Deg;
    const float turn = std::min(1.0f, std::fabs(headingError) / tuning_.fullLockDeg);
    float desired = tuning_.cruiseKmh + (tuning_.cornerKmh - tuning_.cruiseKmh) * turn;
    if (distance < 15) desired = std::min(desired, tuning_.arrivalKmh);
    if (std::fabs(headingError) > 100) desired = tuning_.cornerKmh;  // target behind: turn round slowly
    if (hasAfter) {
        // Slow down in time, braking gently, for the turn at the target.
        Vector3 in = goal - t.position(), out = after - goal;
        in.y = out.y = 0;
        const float cosine = Vector3::Dot(in.normalized(), out.normalized());
        const float bend = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        const float atTurn = tuning_.cruiseKmh + (tuning_.cornerKmh - tuning_.cruiseKmh) * std::min(1.0f, bend / 60.0f);
        const float v = atTurn / 3.6f;
        const float ahead = std::max(0.0f, distance - 10.0f);
        desired = std::min(desired, std::sqrt(v * v + 2 * tuning_.slowing * ahead) * 3.6f);
    }

    // No sharper than the load can take: the turn's sideways pull v²/R stays under lateralG.
    float steerLimit = 1;
    if (const float v = std::fabs(speed) / 3.6f; v > 1 && truck->maxSteerAngle > 0) {
        const float wheelBase = WheelBase();
        const float radius = v * v / (tuning_.lateralG * 9.81f);
        steerLimit = std::clamp(std::atan(wheelBase / radius) * Mathf::Rad2Deg / truck->maxSteerAngle, 0.2f, 1.0f);
    }
    buttons->steer = std::clamp(headingError / tuning_.fullLockDeg, -steerLimit, steerLimit);
    const float error = desired - speed;
    buttons->gas = std::clamp(error / 8.0f, 0.0f, 1.0f);
    // Gentle braking (about 0.3 g): harder would throw a loose load forward off the bed.
    buttons->brake = error < -4 ? std::clamp(-error / 10.0f, 0.0f, tuning_.maxBrake) : 0.0f;
    buttons->handbrake = false;
}

void Autopilot::Crash(float dt) {
    auto* buttons = MobileDrivingButtons::instance.get();
    GameObject* truckObj = TruckSpawnManager::instance->playerPosition.get();
    // On a pick-up level a careless driver first spends the free resets (nothing is aboard
    // yet to lose), then fetches the load as usual: a drop afterwards ends the run.
    if (LevelsManager::instance && LevelsManager::instance->CurrentLevel().isPickUpLevel &&
        !MConstants::isPassengerPicked) {
        auto* hud = HudMenuManager::instance.get();
        crashClock_ += dt;
        if (hud && hud->playerHealth > 0 && crashClock_ > 1.0f) {
            crashClock_ = 0;
            ++resetsPressed_;
            TruckSpawnManager::instance->ResetCar();
            return;
        }
        DriveCourse(dt);
        return;
    }
    const Transform& t = truckObj->transform();
    // The nearest way to lose: the race's finish area entered the wrong way (a crash), or the
    // nearest water, once nothing stands between it and the truck; until then along the course.
    GameObject* goal = nullptr;
    if (auto* area = FinishLineController::instance.get()) {
        goal = &area->gameObject();
    } else {
        float best = 1e30f;
        for (const auto& ref : index_.water()) {
            GameObject* o = ref.get();
            if (!o || !o->activeInHierarchy() || o->IsDestroying() || !o->CompareTag("Water")) continue;
            const auto* box = o->GetComponent<BoxCollider>();
            if (!box || !box->isTrigger) continue;  // the bed
            const float d = (o->transform().position() - t.position()).sqrMagnitude();
            if (d < best) best = d, goal = o;
        }
    }
    crashClock_ += dt;
    if (goal) {
        const bool blocked = !crashLocked_ && Blocked(goal->transform().position(), t.position());
        if (!crashLocked_ && blocked) {
            DriveCourse(dt);  // something solid in the way: keep to the course
            return;
        }
        crashLocked_ = true;
        const Vector3 local = t.InverseTransformPoint(goal->transform().position());
        buttons->gas = 1;
        buttons->brake = 0;
        buttons->steer = std::clamp(std::atan2(local.x, local.z) * Mathf::Rad2Deg / 20.0f, -1.0f, 1.0f);
        return;
    }
    // Nothing to drive into: flat out over the open ground and, once fast, hard turns from
    // side to side, so the load flies or the truck rolls.
    const float speed = controller_->speedKmh();
    if (speed < tuning_.crashKmh) swerveClock_ = 0;
    swerveClock_ += dt;
    buttons->gas = 1;
    buttons->brake = 0;
    buttons->steer = swerveClock_ <= dt ? 0.0f : (std::sin(swerveClock_ * 1.5f) > 0 ? 1.0f : -1.0f);
}

// Looking back from the goal a metre over the ground, a stretch at a time as the ground rolls,
// down the middle and both sides of the truck's path: the first solid thing seen must be the truck.
bool Autopilot::Blocked(const Vector3& goal, const Vector3& truck) const {
    const auto* ground = GameObject::FindObjectOfType<TerrainCollider>();
    auto over = [&](Vector3 p) {
        p.y = (ground ? ground->HeightAt(p.x, p.z) : 0.0f) + 1.0f;
        return p;
    };
    const float run = std::sqrt((truck.x - goal.x) * (truck.x - goal.x) + (truck.z - goal.z) * (truck.z - goal.z));
    if (run < 1) return false;
    const Vector3 side{(truck.z - goal.z) / run * 1.8f, 0, -(truck.x - goal.x) / run * 1.8f};
    const int stretches = std::max(1, static_cast<int>(run / 5));
    for (float lane : {0.0f, -1.0f, 1.0f}) {
        Vector3 from = over(goal + side * lane);
        for (int k = 1; k <= stretches; ++k) {
            const Vector3 to =
                over(Vector3::Lerp(goal, truck, static_cast<float>(k) / static_cast<float>(stretches)) + side * lane);
            RaycastHit hit;
            if (Physics::Linecast(from, to, hit) && hit.collider && !Ground(*hit.collider)) {
                if (hit.collider->attachedRigidbody() != body_.get()) return true;
                break;  // the truck: this lane is clear
            }
            from = to;
        }
    }
    return false;
}

void Autopilot::DriveCourse(float dt) {
    crash_ = false;
    Drive(dt);
    crash_ = true;
}

}  // namespace kh::app
