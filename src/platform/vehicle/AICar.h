#pragma once
// A computer-driven car of the car package: its driving can be switched, it counts laps and
// records when it started and finished a race.
#include <functional>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh {

class AICar : public Script {
public:
    Ref<WaypointPath> path;  // the waypoint container it follows
    float speed = 12;        // metres per second
    // The height of the ground at (x, z), which it keeps to, pitched with it; none: it keeps its height.
    std::function<float(float x, float z)> ground;

    void FixedUpdate() override;

    float startTime = 0;
    float endTime = 0;
    int currentLap = 0;
    bool inBrakeZone = false;  // it brakes to a stop

    // The driving script: a car whose driving is off stands still.
    bool drivingEnabled() const { return enabled(); }
    void SetDrivingEnabled(bool on) { SetEnabled(on); }

private:
    std::size_t target_ = 0;
};

}  // namespace kh
