/*
 * Places objects relative to a target in LateUpdate, doing nothing without one.
 */
#include "platform/vehicle/Follower.h"

namespace kh {

void Follower::LateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    transform().SetPosition(t->transform().position() + offset);
    if (followRotation) transform().SetRotation(t->transform().rotation());
}

void Minimap::LateUpdate() {
    GameObject* t = target.get();
    if (!t) return;
    Vector3 p = t->transform().position();
    transform().SetPosition({p.x, p.y + height, p.z});
    // Pitch 90 looks straight down; only the target's yaw is copied, so its tilt never tips the
    // map.
    transform().SetRotation(Quaternion::Euler(90, t->transform().rotation().eulerAngleY(), 0));
}

}  // namespace kh
