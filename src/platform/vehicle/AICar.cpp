#include "platform/vehicle/AICar.h"

#include "platform/Time.h"

namespace kh {

void AICar::FixedUpdate() {
    // Drives along its waypoints at its speed; in a brake zone it stops.
    WaypointPath* p = path.get();
    if (!p || p->points.empty() || inBrakeZone) return;
    Vector3 to = p->points[target_] - transform().position();
    to.y = 0;
    const float step = speed * Time::fixedDeltaTime();
    if (to.magnitude() <= step) {
        target_ = p->Next(target_);
        return;
    }
    const Vector3 from = transform().position();
    Vector3 at = from + to.normalized() * step;
    if (ground) at.y = ground(at.x, at.z);
    transform().SetPosition(at);
    transform().SetRotation(Quaternion::LookRotation(ground ? at - from : to));
}

}  // namespace kh
