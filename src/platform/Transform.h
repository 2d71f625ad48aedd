#pragma once
// Position, rotation and scale of a GameObject and its place in the hierarchy.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace kh {

class GameObject;

// One of a transform's local pose values (position, rotation, scale). It reads as its value
// and notes the moment of its last change, so the physics sync can tell whether a transform
// moved since it last looked without keeping and comparing copies of every value. Writes go
// through `=`; one that leaves the value's bits as they were is no change.
// The moment of the latest change of any pose value: it grows by one with each change.
class PoseClock {
public:
    static std::uint64_t Now() { return now_; }
    // The moment of the latest change of a watched pose value: while it stays put, none of the
    // values that something keeps a copy of has changed.
    static std::uint64_t Watched() { return watched_; }

private:
    template <class T>
    friend class PoseValue;
    static inline std::uint64_t now_ = 0;  // pose values change on the main thread only
    static inline std::uint64_t watched_ = 0;
};

template <class T>
class PoseValue {
public:
    PoseValue() = default;
    explicit PoseValue(const T& v) : value_(v) {}
    PoseValue(const PoseValue&) = delete;
    PoseValue& operator=(const PoseValue& o) { return *this = o.value_; }  // a change of this one

    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor): reads as T
    const T* operator->() const { return &value_; }

    PoseValue& operator=(const T& v) {
        if (!SameBits(v, value_)) {
            value_ = v;
            Touch();
        }
        return *this;
    }
    // Above a `PoseClock::Now()` taken earlier when the value changed since.
    std::uint64_t changed() const { return changed_; }
    void Touch() {
        changed_ = ++PoseClock::now_;
        if (watched_) PoseClock::watched_ = changed_;
    }
    // From now on its changes move `PoseClock::Watched()` too. A watch is never taken back: one
    // left over costs a look that finds nothing, never a change missed.
    void Watch() const { watched_ = true; }

private:
    T value_{};
    mutable bool watched_ = false;  // bookkeeping, not part of the value
    std::uint64_t changed_ = 0;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    PoseValue<Vector3> localPosition;
    PoseValue<Quaternion> localRotation;
    PoseValue<Vector3> localScale{Vector3::one()};

    Vector3 position() const;
    // A root object's world pose is its local one: written inline, as the physics does every step.
    void SetPosition(const Vector3& world) {
        if (parent_)
            SetPositionUnder(world);
        else
            localPosition = world;
    }
    Quaternion rotation() const;
    // Rotations are kept unit length: callers may hand in a quaternion with parts dropped.
    void SetRotation(const Quaternion& world) {
        if (parent_)
            SetRotationUnder(world);
        else
            localRotation = world.normalized();
    }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation->eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { localRotation = Quaternion::Euler(e); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return rotation().inverse() * world; }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerLocal) { localRotation = localRotation * Quaternion::Euler(eulerLocal); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::up());

    Transform* parent() const { return parent_; }
    // Keeps the world pose when `worldPositionStays`, as the designers' tools do.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const;  // throws std::out_of_range
    // Moves it to the end of its parent's children: drawn over its siblings.
    void SetAsLastSibling();
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c"; nullptr when there is none.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

private:
    friend class GameObject;
    friend class Engine;
    void SetPositionUnder(const Vector3& world);
    void SetRotationUnder(const Quaternion& world);
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace kh
