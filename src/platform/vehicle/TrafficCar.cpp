/*
 * Moves the car forward by its speed each physics step while it may move; given a ground function,
 * it also sets the height and pitches the car along the step just made.
 */
#include "platform/vehicle/TrafficCar.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

namespace kh {

bool TrafficCar::Moving() const {
    if (!ai_) ai_ = GetComponent<TrafficAI>();
    const TrafficAI* ai = ai_.get();
    return enabled() && ai && ai->enabled();
}

void TrafficCar::FixedUpdate() {
    if (!Moving()) return;
    const float step = speed * Time::fixedDeltaTime();
    if (!ground) {
        transform().Translate(transform().forward() * step);
    } else {
        // Levelled first, as the pitch of the last step would otherwise shorten this one.
        Vector3 ahead = transform().forward();
        ahead.y = 0;
        const Vector3 from = transform().position();
        Vector3 at = from + ahead.normalized() * step;
        at.y = ground(at.x, at.z);
        transform().SetPosition(at);
        transform().SetRotation(Quaternion::LookRotation(at - from));
    }
    travelled += step;
}

}  // namespace kh
