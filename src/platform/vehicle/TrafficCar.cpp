/*
 * Moves the car straight along its forward axis by a fixed step.
 */
#include "platform/vehicle/TrafficCar.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace kh {

bool TrafficCar::Moving() const {
    // The lookup repeats on every call while no AI is found.
    if (!ai_) ai_ = GetComponent<TrafficAI>();
    const TrafficAI* ai = ai_.get();
    return enabled() && ai && ai->enabled();
}

void TrafficCar::FixedUpdate() {
    if (!Moving()) return;
    const float step = speed * Time::fixedDeltaTime();
    transform().Translate(transform().forward() * step);
    travelled += step;
}

}  // namespace kh
