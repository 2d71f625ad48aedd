#pragma once
// A computer-driven car of the car package: its driving can be switched, it counts laps and
// records when it started and finished a race.
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh {

class AICar : public Script {
public:
    Ref<WaypointPath> path;  // the waypoint container it follows
    float speed = 12;        // metres per second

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
