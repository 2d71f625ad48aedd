/*
 * Forwards scene queries to the current PhysicsWorld, looked up anew on each call. Line casts
 * become rays, and the forms without a hit pass a local one, so each cast ends in the first
 * Raycast. Without a world, that one reports no hit.
 */
#include "platform/physics/Physics.h"

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace kh {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return false;
    return world->Raycast(origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide,
                          hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    const float length = d.magnitude();
    // Coinciding ends give no direction, and dividing by the zero length below would break the
    // ray.
    if (length <= 0) return false;
    // From (0, 0, 0) to (0, 0, 4) this casts along (0, 0, 1) for at most 4.
    return Raycast(start, d / length, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask);
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity() : Vector3{0, -9.81f, 0};
}

}  // namespace kh
