/*
 * Works out world poses on demand: reads recurse up the parent chain and nothing is cached, so the
 * next read sees a moved ancestor. World-space writes are turned into the parent's space before
 * they are stored. A link is held twice, as a parent pointer and in the parent's child list, and
 * SetParent changes both together.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace kh {

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPositionUnder(const Vector3& world) { localPosition = parent_->InverseTransformPoint(world); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

// Solves world = parent * local for the local part, so the parent's inverse must stand on the
// left.
void Transform::SetRotationUnder(const Quaternion& world) {
    localRotation = (parent_->rotation().inverse() * world.normalized()).normalized();
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation * Vector3::Scale(local, localScale) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost parent first. With position 1, scale 2 and no
// rotation, local 3 maps to 7, and (7 - 1) / 2 gives 3 back. An axis scaled to 0 yields 0.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 q = localRotation->inverse() * (p - localPosition);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(q.x, localScale->x), div(q.y, localScale->y), div(q.z, localScale->z)};
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 dir = worldTarget - position();
    // Within a millionth of a unit there is no usable direction, so the rotation stays.
    if (dir.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Starts at the new parent itself to catch self-parenting, and runs before any change, so a
    // throw leaves the hierarchy intact.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("a transform cannot become its own descendant");
    // Must be read while the old parent is still set. Scale is not compensated, so the world size
    // can change.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    // Under a new parent its pose means something else, whether or not its values changed.
    localPosition.Touch();
    localRotation.Touch();
    localScale.Touch();
    if (Engine* e = Engine::CurrentOrNull(); e && !owner_->IsDestroying()) e->ActivationChanged(*owner_);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.push_back(this);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return *children_[static_cast<std::size_t>(index)];
}

// Takes the first child that matches each part, without backtracking: with two children "a", a "b"
// under only the second is not found by "a/b". An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace kh
