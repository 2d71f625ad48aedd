// Pushing the scene into Bullet: participation, shapes, compounds, poses. Runs before every
// step and before every query, and does nothing costly when nothing changed.
#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kh {

namespace {

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

Vector3 LossyScale(const Transform& t) {
    Vector3 s = Vector3::one();
    for (const Transform* p = &t; p; p = p->parent()) s = Vector3::Scale(s, p->localScale);
    return s;
}

// A point of `t`'s local space in `ancestor`'s local space (world space for nullptr).
Vector3 PointTo(const Transform& t, const Transform* ancestor, Vector3 p) {
    for (const Transform* x = &t; x && x != ancestor; x = x->parent())
        p = x->localRotation * Vector3::Scale(p, x->localScale) + x->localPosition;
    return p;
}

Quaternion RotationTo(const Transform& t, const Transform* ancestor) {
    Quaternion q;
    for (const Transform* x = &t; x && x != ancestor; x = x->parent()) q = x->localRotation * q;
    return q;
}

Vector3 ColliderCenter(const ColliderEntry& c) {
    switch (c.kind) {
        case ShapeKind::Box: return static_cast<const BoxCollider*>(c.collider)->center;
        case ShapeKind::Sphere: return static_cast<const SphereCollider*>(c.collider)->center;
        case ShapeKind::Wheel: return static_cast<const WheelCollider*>(c.collider)->center;
        case ShapeKind::Character: return static_cast<const CharacterController*>(c.collider)->center;
        case ShapeKind::Terrain: {
            // Bullet centres a height field on its bounds.
            const auto* t = static_cast<const TerrainCollider*>(c.collider);
            return {static_cast<float>(t->columns() - 1) * t->spacing() / 2, (t->lowest() + t->highest()) / 2,
                    static_cast<float>(t->rows() - 1) * t->spacing() / 2};
        }
        default: return Vector3::zero();
    }
}

// What a collider's shape is built from; a change means a new shape.
void ShapeKey(const ColliderEntry& c, Vector3& key, std::uint32_t& version) {
    key = Vector3::zero();
    version = 0;
    switch (c.kind) {
        case ShapeKind::Box:
            key = Abs(Vector3::Scale(static_cast<const BoxCollider*>(c.collider)->size,
                                     Abs(LossyScale(c.collider->transform()))));
            break;
        case ShapeKind::Sphere: {
            const Vector3 scale = Abs(LossyScale(c.collider->transform()));
            key.x = std::fabs(static_cast<const SphereCollider*>(c.collider)->radius) *
                    std::max({scale.x, scale.y, scale.z});
            break;
        }
        case ShapeKind::Wheel: key.x = static_cast<const WheelCollider*>(c.collider)->radius; break;
        case ShapeKind::Character: {
            const auto* cc = static_cast<const CharacterController*>(c.collider);
            key = {cc->radius, std::max(cc->height, 2 * cc->radius), 0};
            break;
        }
        case ShapeKind::Mesh:
            key = LossyScale(c.collider->transform());
            version = static_cast<const MeshCollider*>(c.collider)->version();
            break;
        case ShapeKind::Terrain:
            key = LossyScale(c.collider->transform());
            version = static_cast<const TerrainCollider*>(c.collider)->version();
            break;
        case ShapeKind::Plane: break;
    }
}

btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// The collider's own fields its shape and pose come from (mesh contents by their version).
void ShapeInputs(const ColliderEntry& c, Vector3& center, Vector3& size, std::uint32_t& version) {
    center = ColliderCenter(c);
    size = Vector3::zero();
    version = 0;
    switch (c.kind) {
        case ShapeKind::Box: size = static_cast<const BoxCollider*>(c.collider)->size; break;
        case ShapeKind::Sphere: size.x = static_cast<const SphereCollider*>(c.collider)->radius; break;
        case ShapeKind::Mesh: version = static_cast<const MeshCollider*>(c.collider)->version(); break;
        case ShapeKind::Terrain: version = static_cast<const TerrainCollider*>(c.collider)->version(); break;
        default: break;
    }
}

// True when nothing a static collider's sync reads has changed since its last full sync.
bool Steady(const ColliderEntry& c, std::uint64_t bodiesVersion) {
    if (!c.steady || c.lastSync.bodies != bodiesVersion || !c.collider->enabled ||
        !c.collider->gameObject().activeInHierarchy() || c.collider->isTrigger != c.lastSync.trigger)
        return false;
    Vector3 center, size;
    std::uint32_t version;
    ShapeInputs(c, center, size, version);
    if (!SameBits(center, c.lastSync.centre) || !SameBits(size, c.lastSync.size) || version != c.lastSync.version)
        return false;
    // A new parent anywhere up the chain counts as a change of the transform it was given to.
    std::uint32_t i = 0;
    for (const Transform* x = &c.collider->transform(); x; x = x->parent(), ++i) {
        if (x->localScale.changed() > c.lastSync.at) return false;
        if (i < c.lastSync.posedUp &&
            (x->localPosition.changed() > c.lastSync.at || x->localRotation.changed() > c.lastSync.at))
            return false;
    }
    return true;
}

// Nothing to do for it this sync: out of the world and staying out, or steady. Most colliders
// of a step end here, so this stays small and inline, apart from the full sync.
bool Settled(const ColliderEntry& c, std::uint64_t bodiesVersion) {
    const Collider& col = *c.collider;
    // Most colliders of a scene sit on inactive objects (other levels, the loads not shown):
    // out of the world they stay out, for the price of two flags.
    if (c.role == Role::Out && !c.body && !(col.gameObject().activeInHierarchy() && col.enabled)) return true;
    return Steady(c, bodiesVersion);
}

// The pose values it reads are watched from now on, so that a sync can tell from
// `PoseClock::Watched()` alone that none of them changed. Every collider's scales up to the
// root count (a new parent touches them too): its owner and shape come from them.
void Remember(ColliderEntry& c, std::uint64_t bodiesVersion) {
    const bool part = c.role == Role::Child && c.body;
    c.steady = part || ((c.role == Role::Static || c.role == Role::Trigger) && !c.body && c.inWorld);
    const Transform* bodyT = part ? &c.body->rb->transform() : nullptr;
    c.lastSync.posedUp = 0;
    bool posed = c.steady;  // below its body (if any): position and rotation count too
    for (const Transform* x = &c.collider->transform(); x; x = x->parent()) {
        posed = posed && x != bodyT;
        if (posed) {
            ++c.lastSync.posedUp;
            x->localPosition.Watch();
            x->localRotation.Watch();
        }
        x->localScale.Watch();
    }
    if (!c.steady) return;
    c.lastSync.bodies = bodiesVersion;
    c.lastSync.trigger = c.collider->isTrigger;
    ShapeInputs(c, c.lastSync.centre, c.lastSync.size, c.lastSync.version);
    c.lastSync.at = PoseClock::Now();
}

// Settled at the end of a sync, with nothing it reads changed since: a collider that is not has
// to be looked at by every sync.
bool Calm(const ColliderEntry& c) {
    return c.steady ||
           (c.role == Role::Out && !c.body && !(c.collider->gameObject().activeInHierarchy() && c.collider->enabled));
}

// A wheel's radius and a character's size are no collider fields the clocks see: as its shape
// was built from (or no shape wanted)?
bool ShapeAsBuilt(const ColliderEntry& c) {
    if (c.role == Role::Out || (c.kind != ShapeKind::Wheel && c.kind != ShapeKind::Character)) return true;
    Vector3 key;
    std::uint32_t version;
    ShapeKey(c, key, version);
    return c.shapeBuilt && key == c.shapeSize && version == c.shapeVersion;
}

}  // namespace

BodyEntry* PhysicsWorldImpl::FindOwner(const GameObject& obj) const {
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(&t->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void PhysicsWorldImpl::Sync() {
    Purge();
    Compact();
    RefreshAwake();
    for (BodyEntry* b : awakeBodies) SyncBody(*b);
    // A calm collider stays settled until something it reads changes: an activation (the awake
    // list is made again), a body coming or going, a collider field or a watched pose value.
    // While none of those moved since the last walk over them all, the restless ones suffice.
    const bool quiet = !walkAll && walkedBodies == bodiesVersion && walkedFields == ColliderFields::Changes() &&
                       walkedPoses == PoseClock::Watched();
    walkAll = false;
    walkedBodies = bodiesVersion;
    walkedFields = ColliderFields::Changes();
    walkedPoses = PoseClock::Watched();
    if (quiet) {
        // Owner, role and shape are as the last sync left them; only the pose may have moved.
        for (ColliderEntry* cp : restless) {
            ColliderEntry& c = *cp;
            if (!ShapeAsBuilt(c)) {
                SyncCollider(c);
                continue;
            }
            if (c.role == Role::Wheel) c.body->hasWheels = true;
            PlaceCollider(c);
        }
    } else {
        restless.clear();
        // Most of a walk is waiting for memory: each entry reads its collider, object and
        // transforms. Asking for them a few entries ahead lets those reads overlap.
        const std::size_t n = awakeColliders.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i + 4 < n) __builtin_prefetch(awakeColliders[i + 4]);
            if (i + 2 < n) __builtin_prefetch(awakeColliders[i + 2]->collider);
            if (i + 1 < n) {
                const GameObject& next = awakeColliders[i + 1]->collider->gameObject();
                __builtin_prefetch(&next);
                __builtin_prefetch(&next.transform().localScale);
            }
            ColliderEntry& c = *awakeColliders[i];
            if (Settled(c, bodiesVersion)) continue;
            SyncCollider(c);
            if (!Calm(c)) restless.push_back(&c);
        }
    }
    maxDepth = 0;
    for (BodyEntry* bp : awakeBodies) {
        BodyEntry& b = *bp;
        if (!b.active) continue;
        if (b.dirty) RebuildBody(b);
        PushBodyPose(b);
        if (b.carrier) continue;  // a rider is out of the world, part of its vehicle's shape
        if (!b.inWorld || b.readd) {
            if (b.inWorld) world.removeRigidBody(b.body.get());
            world.addRigidBody(b.body.get());
            b.inWorld = true;
            b.readd = false;
            b.gravitySet = false;
            // Adding may put a massless body to sleep; kinematic bodies must stay awake.
            if (b.kinematic)
                b.body->forceActivationState(DISABLE_DEACTIVATION);
            else
                b.body->forceActivationState(b.hasWheels ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
        maxDepth = std::max(maxDepth, b.depth);
    }
    wheels.clear();
    for (ColliderEntry* c : restless)  // a wheel is never calm
        if (c->role == Role::Wheel && c->body && c->body->inWorld) wheels.push_back(c);
    if (checking) CheckSync();
}

[[gnu::always_inline]] inline void PhysicsWorldImpl::SyncBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    b.hasWheels = false;  // set again by the wheels in SyncCollider
    b.active = b.object->activeInHierarchy();
    if (!b.active) {
        if (b.inWorld) {
            if (b.carrier) Release(b);
            for (auto& r : bodies)
                if (r->carrier == &b) Release(*r);
            world.removeRigidBody(b.body.get());
        }
        b.inWorld = false;
        return;
    }
    // A move asked for lands on the object before its colliders are synced, so a trigger on a
    // kinematic body goes where the body goes in the same step.
    Transform& t = rb.transform();
    if (rb.hasMovePosition_) t.SetPosition(rb.movePosition_);
    if (rb.hasMoveRotation_) t.SetRotation(rb.moveRotation_);
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    if (!b.body) {
        b.compound = std::make_unique<btCompoundShape>(true, 4);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kTagBody);
        b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
        b.dirty = true;
    }
    if (rb.kinematic_ != b.kinematic) {
        b.kinematic = rb.kinematic_;
        b.dirty = true;
        b.readd = true;  // the pair filter treats kinematic bodies differently
        b.posed = false;
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
    }
    if (rb.centerOfMassChanged_) b.dirty = true;
    if (!b.dirty && !b.kinematic && !b.carrier && rb.mass != b.mass) {
        const float m = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
        if (inertia.isZero()) inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
        b.body->setMassProps(m, inertia);
        b.body->updateInertiaTensor();
        b.mass = rb.mass;
        b.gravitySet = false;
    }
}

bool PhysicsWorldImpl::BuildShape(ColliderEntry& c) {
    Vector3 key;
    std::uint32_t version;
    ShapeKey(c, key, version);
    if (c.shapeBuilt && key == c.shapeSize && version == c.shapeVersion) return false;
    c.shapeBuilt = true;
    c.shapeSize = key;
    c.shapeVersion = version;
    c.shape.reset();
    c.mesh.reset();
    c.terrainHeights.reset();
    c.volume = 0;
    constexpr float kMin = 1e-3f;
    switch (c.kind) {
        case ShapeKind::Box: {
            const btVector3 half(std::max(key.x, kMin) / 2, std::max(key.y, kMin) / 2, std::max(key.z, kMin) / 2);
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps its margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(btScalar(0.04), half.minAxis() == 0 ? btScalar(0.04) : half[half.minAxis()] * 0.2f));
            c.volume = key.x * key.y * key.z;
            c.shape = std::move(box);
            break;
        }
        case ShapeKind::Sphere:
        case ShapeKind::Wheel: {
            const float r = std::max(key.x, kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            c.volume = 4.18879f * r * r * r;
            break;
        }
        case ShapeKind::Character:
            c.shape = std::make_unique<btCapsuleShape>(std::max(key.x, kMin), std::max(0.0f, key.y - 2 * key.x));
            break;
        case ShapeKind::Plane: c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0); break;
        case ShapeKind::Mesh: {
            auto* mc = static_cast<MeshCollider*>(c.collider);
            if (mc->triangles().empty()) break;
            c.meshVertices.clear();
            for (const Vector3& v : mc->vertices()) {
                const Vector3 s = Vector3::Scale(v, key);
                c.meshVertices.insert(c.meshVertices.end(), {s.x, s.y, s.z});
            }
            c.meshIndices = mc->triangles();
            c.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                static_cast<int>(mc->vertices().size()), c.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh.get(), true);
            break;
        }
        case ShapeKind::Terrain: {
            const auto* tc = static_cast<const TerrainCollider*>(c.collider);
            if (!tc->sharedHeights()) break;
            c.terrainHeights = tc->sharedHeights();
            auto terrain = std::make_unique<HeightGridShape>(tc->columns(), tc->rows(), c.terrainHeights->data(),
                                                             tc->lowest(), tc->highest(), 1, false);
            terrain->setLocalScaling(btVector3(tc->spacing() * key.x, key.y, tc->spacing() * key.z));
            c.shape = std::move(terrain);
            break;
        }
    }
    return true;
}

void PhysicsWorldImpl::SyncCollider(ColliderEntry& c) {
    Collider& col = *c.collider;
    const GameObject& o = col.gameObject();
    BodyEntry* owner = FindOwner(o);
    col.SetAttachedRigidbody(owner ? owner->rb : nullptr);

    Role want = Role::Out;
    if (o.activeInHierarchy() && col.enabled) {
        switch (c.kind) {
            case ShapeKind::Wheel: want = owner ? Role::Wheel : Role::Out; break;
            case ShapeKind::Character: want = Role::Character; break;
            case ShapeKind::Mesh:
            case ShapeKind::Terrain:
            case ShapeKind::Plane: want = owner ? Role::Out : (col.isTrigger ? Role::Trigger : Role::Static); break;
            case ShapeKind::Box:
            case ShapeKind::Sphere: want = col.isTrigger ? Role::Trigger : (owner ? Role::Child : Role::Static); break;
        }
    }
    // Shapes are only replaced once nothing in Bullet points at them any more.
    bool outdated = false;
    if (want != Role::Out) {
        Vector3 key;
        std::uint32_t version;
        ShapeKey(c, key, version);
        outdated = !c.shapeBuilt || key != c.shapeSize || version != c.shapeVersion;
    }
    if (outdated || want != c.role || owner != c.body) {
        Detach(c);
        if (outdated) BuildShape(c);
        if (want != Role::Out && !c.shape) want = Role::Out;  // an empty mesh
        c.body = owner;
        c.role = want;
        c.posed = false;
        if (want == Role::Child) {
            owner->dirty = true;
        } else if (want != Role::Out) {
            if (!c.object) {
                c.object = std::make_unique<btCollisionObject>();
                c.object->setUserPointer(&c);
                c.object->setUserIndex(kTagCollider);
            }
            c.object->setCollisionShape(c.shape.get());
            int flags = 0;
            int activation = DISABLE_DEACTIVATION;
            switch (want) {
                case Role::Static: flags = btCollisionObject::CF_STATIC_OBJECT; activation = ISLAND_SLEEPING; break;
                case Role::Trigger:
                    flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                            (owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
                    break;
                case Role::Wheel:
                    flags = btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
                    break;
                default: flags = btCollisionObject::CF_KINEMATIC_OBJECT; break;
            }
            c.object->setCollisionFlags(flags);
            c.object->forceActivationState(activation);
        }
    }
    if (want == Role::Wheel && owner) owner->hasWheels = true;
    PlaceCollider(c);
    if (c.OwnObject() && !c.inWorld) {
        world.addCollisionObject(c.object.get());
        c.inWorld = true;
        c.object->forceActivationState(c.role == Role::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }
    Remember(c, bodiesVersion);
}

void PhysicsWorldImpl::PlaceCollider(ColliderEntry& c) {
    const Transform& t = c.collider->transform();
    if (c.role == Role::Child) {
        const Transform& bt = c.body->rb->transform();
        const Vector3 p = Vector3::Scale(LossyScale(bt), PointTo(t, &bt, ColliderCenter(c)));
        const Quaternion q = RotationTo(t, &bt);
        if (!c.posed || p != c.pos || q != c.rot) {
            c.pos = p;
            c.rot = q;
            c.posed = true;
            c.body->dirty = true;
        }
    } else if (c.role == Role::Static || c.role == Role::Trigger || c.role == Role::Character ||
               (c.role == Role::Wheel && !c.posed)) {
        const Vector3 p = c.kind == ShapeKind::Wheel ? t.TransformPoint(ColliderCenter(c))
                                                     : PointTo(t, nullptr, ColliderCenter(c));
        const Quaternion q = c.kind == ShapeKind::Character ? Quaternion::identity() : t.rotation();
        if (!c.posed || p != c.pos || q != c.rot) {
            c.pos = p;
            c.rot = q;
            c.posed = true;
            c.object->setWorldTransform(ToBt(p, q));
            c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
            // Right before a step Bullet updates the bounds of every active object that may move
            // (characters, triggers on a body; the step's wheel rays look past triggers).
            if (c.inWorld && !(stepping && c.object->isActive() && !c.object->isStaticObject()))
                world.updateSingleAabb(c.object.get());
        }
    }
}

void PhysicsWorldImpl::RebuildBody(BodyEntry& b) {
    if (b.carrier) Release(b);
    for (auto& r : bodies)
        if (r->carrier == &b) Release(*r);
    btCompoundShape& cs = *b.compound;
    while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
    b.children.clear();
    for (auto& c : colliders)
        if (c->role == Role::Child && c->body == &b) b.children.push_back(c.get());
    Rigidbody& rb = *b.rb;
    Vector3 com;
    if (rb.centerOfMassSet_) {
        com = rb.centerOfMass_;
    } else {
        Vector3 sum;
        float volume = 0;
        for (const ColliderEntry* c : b.children) {
            sum += c->pos * c->volume;
            volume += c->volume;
        }
        com = volume > 0 ? sum / volume : Vector3::zero();
        rb.centerOfMass_ = com;
    }
    rb.centerOfMassChanged_ = false;
    b.com = com;
    for (ColliderEntry* c : b.children) cs.addChildShape(ToBt(c->pos - com, c->rot), c->shape.get());
    // A body of one shape centred on its centre of mass (a crate, a sack) collides as that
    // shape: box against box is far cheaper than compound against compound.
    btCollisionShape* shape = &cs;
    if (b.children.size() == 1) {
        const ColliderEntry& only = *b.children.front();
        const Vector3 offset = only.pos - com;
        const bool centred = offset.sqrMagnitude() < 1e-10f && Quaternion::Angle(only.rot, Quaternion::identity()) < 1e-3f;
        if (centred) shape = only.shape.get();
    }
    b.body->setCollisionShape(shape);

    int flags = b.body->getCollisionFlags();
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
        // A massless body counts as static to Bullet; this one moves.
        flags = (b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        const float m = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (cs.getNumChildShapes() > 0) shape->calculateLocalInertia(m, inertia);
        if (inertia.isZero()) inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
        b.body->setMassProps(m, inertia);
        flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    b.body->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body->updateInertiaTensor();
    b.mass = rb.mass;
    b.gravitySet = false;
    b.dirty = false;
    b.readd = true;   // fresh pairs for the new shape
    b.posed = false;  // the Bullet origin is the centre of mass, which may have moved
}

[[gnu::always_inline]] inline void PhysicsWorldImpl::PushBodyPose(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    b.depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++b.depth;

    if (b.kinematic) {
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (b.posed && p == b.lastWorldPos && q == b.lastWorldRot) return;
        const btTransform T = ToBt(p + q * b.com, q);
        b.body->setWorldTransform(T);
        // Bullet derives a kinematic body's velocity from the previous pose; a first pose is no move.
        if (!b.posed) b.body->setInterpolationWorldTransform(T);
        b.lastWorldPos = p;
        b.lastWorldRot = q;
    } else {
        if (b.posed && t.localPosition == b.lastLocalPos && t.localRotation == b.lastLocalRot &&
            t.parent() == b.lastParent)
            return;
        if (b.carrier) Release(b);  // moved by a script: off the vehicle
        const Vector3 p = t.position();
        const Quaternion q = t.rotation().normalized();
        const btTransform T = ToBt(p + q * b.com, q);
        b.body->setWorldTransform(T);
        b.body->setInterpolationWorldTransform(T);
        b.body->activate(true);
        b.lastLocalPos = t.localPosition;
        b.lastLocalRot = t.localRotation;
        b.lastParent = t.parent();
    }
    b.posed = true;
    if (b.inWorld) world.updateSingleAabb(b.body.get());
}

}  // namespace kh
