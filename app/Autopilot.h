#pragma once
// Our driver for headless runs: presses the on-screen driving buttons to steer the truck to
// the checkpoint to reach next, gently enough to keep a loose load on.
#include <cstddef>
#include <vector>

#include "SceneIndex.h"
#include "platform/GameObject.h"

class CheckPoint;
namespace kh {
class Rigidbody;
class VehicleController;
class WheelCollider;
}  // namespace kh

namespace kh::app {

class Autopilot {
public:
    struct Tuning {
        float cruiseKmh = 34;    // on a straight
        float cornerKmh = 14;    // at a full-lock turn
        float arrivalKmh = 22;   // close to the target
        float fullLockDeg = 35;  // heading error that means full steering
        float maxBrake = 0.15f;  // share of the brake pedal used
        float slowing = 1.5f;    // m/s² planned when slowing for a turn ahead
        float lateralG = 0.25f;  // the sharpest turn, as sideways pull in g
        float crashKmh = 40;     // the crash driver's hard turns start at this speed
        float stuckSeconds = 6;  // stuck this long (or on its side this long), the truck is reset
        float upsideDownSeconds = 1.5f;
    };

    Autopilot() = default;
    explicit Autopilot(Tuning t) : tuning_(t) {}

    // Lose on purpose, the nearest way the level offers: the race's crash zone, the nearest
    // water (along the course until nothing stands in the way), a cargo spill on a pick-up
    // level once the free resets are spent, else flat out and swerving over open ground.
    void SetCrash(bool crash) { crash_ = crash; }

    // Sets the buttons for the coming frame; does nothing before the truck exists or after
    // the run ended. `dt` is the frame time.
    void Drive(float dt);
    // Presses used by the stuck guard (a real player would press reset).
    int resetsPressed() const { return resetsPressed_; }
    // What it steers by; the run's watcher may read the same index, so one walk serves both.
    SceneIndex& index() { return index_; }

private:
    void Crash(float dt);
    void DriveCourse(float dt);
    bool Blocked(const Vector3& goal, const Vector3& truck) const;
    // The truck's parts and the target's checkpoint, found again only for another truck or
    // target, or after an object was created (a part destroyed reads as missing).
    void Track(GameObject* truck);
    CheckPoint* PointOf(GameObject& target);
    float WheelBase() const;
    Tuning tuning_;
    SceneIndex index_;
    std::size_t partsWalk_ = 0;  // the index's walk the parts were found after
    Ref<GameObject> truck_;
    Ref<VehicleController> controller_;
    Ref<Rigidbody> body_;
    std::vector<Ref<WheelCollider>> wheels_;
    std::size_t targetWalk_ = 0;
    Ref<GameObject> target_;
    Ref<CheckPoint> targetPoint_;
    bool crash_ = false;
    std::size_t raceTarget_ = 0;
    Ref<GameObject> raceMarker_;  // where the race path's next waypoint is
    float crashClock_ = 0;
    float swerveClock_ = 0;
    bool crashLocked_ = false;  // the way into the goal was clear once: no more looking
    float stuckFor_ = 0;
    float upsideDownFor_ = 0;
    int resetsPressed_ = 0;
};

}  // namespace kh::app
