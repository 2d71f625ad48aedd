#pragma once
// What contact hooks receive. The physics layer derives its colliders from Collider.
#include <cstdint>
#include <type_traits>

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

// Counts the writes that changed a field the physics world copies from a collider (its shape,
// pose and participation): while it stays put, no such field has changed.
class ColliderFields {
public:
    static std::uint64_t Changes() { return changes_; }
    static void Changed() { ++changes_; }

private:
    static inline std::uint64_t changes_ = 0;  // colliders change on the main thread only
};

// One of those fields. It reads as its value; writes go through `=`, and one that leaves the
// value's bits as they were is no change.
template <class T>
class ColliderField {
public:
    ColliderField() = default;
    ColliderField(const T& v) : value_(v) {}  // NOLINT(google-explicit-constructor): `= value` defaults
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& o) { return *this = o.value_; }

    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor): reads as T
    const T* operator->() const { return &value_; }

    ColliderField& operator=(const T& v) {
        bool same;
        if constexpr (std::is_same_v<T, bool>)
            same = v == value_;
        else
            same = SameBits(v, value_);
        if (!same) {
            value_ = v;
            ColliderFields::Changed();
        }
        return *this;
    }

private:
    T value_{};
};

class Collider : public Component {
public:
    ColliderField<bool> isTrigger = false;
    ColliderField<bool> enabled = true;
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
