#pragma once
// A computer-driven car of the car package: its driving can be switched, it counts laps and
// records when it started and finished a race.
#include "platform/Script.h"

namespace kh {

class AICar : public Script {
public:
    float startTime = 0;
    float endTime = 0;
    int currentLap = 0;
    bool inBrakeZone = false;  // it brakes to a stop

    // The driving script: a car whose driving is off stands still.
    bool drivingEnabled() const { return enabled(); }
    void SetDrivingEnabled(bool on) { SetEnabled(on); }
};

}  // namespace kh
