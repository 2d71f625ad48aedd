/*
 * Reports the wheel state left by the last physics step, as a contact and as a pose for the
 * visible wheel.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/GameObject.h"

namespace kh {

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    // Before the first step the wheel hangs fully extended.
    const float travel = simulated_ ? suspensionDistance - compression_ : suspensionDistance;
    position = t.TransformPoint(center) - (r * Vector3::up()) * travel;
    // The rightmost factor acts first: the wheel spins about its axle, then steers, then turns
    // with the object.
    rotation = r * Quaternion::AngleAxis(steerAngle, Vector3::up()) * Quaternion::AngleAxis(spinDegrees_, Vector3::right());
}

}  // namespace kh
