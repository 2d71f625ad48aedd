#pragma once
// What contact hooks receive. The physics layer derives its colliders from Collider.
#include "platform/Component.h"
#include "platform/Math.h"

namespace kh {

class Rigidbody;

// A collider's surface. A contact takes the geometric mean of both sides' friction and the
// larger bounciness (0: no bounce, 1: full), as physics engines usually combine them.
struct PhysicsMaterial {
    float friction = 0.5f;
    float bounciness = 0;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    bool enabled = true;
    PhysicsMaterial material;  // read when a contact starts

    // The rigid body this collider moves with, if any (set by the physics layer).
    Rigidbody* attachedRigidbody() const { return rigidbody_; }
    void SetAttachedRigidbody(Rigidbody* rb) { rigidbody_ = rb; }

private:
    Rigidbody* rigidbody_ = nullptr;
};

// A solid contact, as the collision-enter hook sees it from one side.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Vector3 point;
    Vector3 normal;
    Vector3 relativeVelocity;
};

}  // namespace kh
