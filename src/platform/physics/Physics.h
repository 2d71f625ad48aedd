#pragma once
// Scene queries against the current engine's physics world: rays and line casts.
#include <limits>

#include "platform/Collider.h"
#include "platform/Math.h"

namespace kh {

class Rigidbody;
class Transform;

// What a ray or line cast hit first.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const;
};

// Whether casts report trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // Hits colliders of active objects whose layer is in `layerMask`; wheels are never hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers);

    // The current world's gravity; (0, -9.81, 0) when there is no world.
    static Vector3 gravity();
};

}  // namespace kh
