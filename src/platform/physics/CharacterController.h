#pragma once
// A capsule moved by scripts, not by forces: Move() slides along static and body colliders and
// never passes through them. Dynamic bodies are pushed away by it.
#include "platform/Collider.h"
#include "platform/Math.h"

namespace kh {

struct PhysicsWorldImpl;

// Which sides touched something during the last Move().
struct CollisionFlags {
    enum : int { None = 0, Sides = 1, Above = 2, Below = 4 };
};

// An upright capsule around `center` (object space); the object's rotation does not tilt it.
class CharacterController : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;        // whole capsule, at least 2 * radius
    float slopeLimit = 45;   // degrees; steeper ground counts as a side
    float skinWidth = 0.02f; // gap kept to what it touches

    // Moves by `motion` (world units) and returns CollisionFlags bits.
    int Move(const Vector3& motion);
    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    int collisionFlags() const { return flags_; }
    // The movement of the last Move() divided by the frame time.
    Vector3 velocity() const { return velocity_; }

private:
    friend struct PhysicsWorldImpl;
    int flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace kh
