// Rays, and the character controller's sweep-and-slide.
#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kh {

namespace {

bool LayerIn(const ColliderEntry& c, int mask) {
    const int layer = c.collider->gameObject().layer;
    return layer >= 0 && layer < 32 && ((1u << layer) & static_cast<unsigned>(mask)) != 0;
}

const ColliderEntry* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kTagCollider ? static_cast<const ColliderEntry*>(o->getUserPointer()) : nullptr;
}

// Where a ray from `from` along `dir` (fractions 0 to 1) enters a box given by its basis, that
// basis transposed, its origin and half extents; a ray that starts inside does not hit it, as
// with Bullet's own cast.
bool RayEntersBox(const btMatrix3x3& basis, const btMatrix3x3& inverse, const btVector3& origin,
                  const btVector3& half, const btVector3& from, const btVector3& dir, btScalar& fraction,
                  btVector3& normal) {
    // The ray in the box's frame an axis at a time (each a row of `inverse * v`), as most rays
    // that miss are out after the first.
    const btVector3 rel = from - origin;
    btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar o = inverse[i].dot(rel), d = inverse[i].dot(dir);
        if (std::fabs(d) < 1e-12f) {
            if (o < -half[i] || o > half[i]) return false;
            continue;
        }
        const btScalar t0 = (-half[i] - o) / d, t1 = (half[i] - o) / d;
        const btScalar near = std::min(t0, t1), far = std::max(t0, t1);
        if (near > enter) {
            enter = near;
            axis = i;
            side = d > 0 ? btScalar(-1) : btScalar(1);
        }
        exit = std::min(exit, far);
        // The entry only grows and the exit only shrinks from axis to axis: a ray past either
        // bound now misses.
        if (enter > exit || enter > 1) return false;
    }
    if (axis < 0 || enter <= 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = basis * local;
    return true;
}

// A plane in the world: its normal and constant.
void PlaneInWorld(const btTransform& pose, const btStaticPlaneShape& plane, btVector3& n, btScalar& k) {
    n = pose.getBasis() * plane.getPlaneNormal();
    k = n.dot(pose.getOrigin()) + plane.getPlaneConstant();
}

// Where a ray crosses a plane, as Bullet's cast against the plane's two triangles finds it:
// from either side, with the normal facing where the ray came from.
bool RayCrossesPlane(const btVector3& n, btScalar k, const btVector3& from, const btVector3& dir,
                     btScalar& fraction, btVector3& normal) {
    const btScalar d0 = n.dot(from) - k, d1 = n.dot(from + dir) - k;
    if (d0 * d1 >= 0) return false;
    fraction = d0 / (d0 - d1);
    normal = d0 > 0 ? n : -n;
    return true;
}

btVector3 UnitNormal(const btVector3& n) { return n.length2() > 0 ? n.normalized() : n; }

struct RayCallback : btCollisionWorld::RayResultCallback {
    const PhysicsWorldImpl* impl = nullptr;
    int mask = 0;
    bool triggers = false;
    const BodyEntry* ignore = nullptr;
    btVector3 from{0, 0, 0}, dir{0, 0, 0};
    btVector3 normal{0, 0, 0};
    ColliderEntry* entry = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kTagBody) return !ignore || o->getUserPointer() != ignore;
        ColliderEntry* c = impl->Resolve(o, -1);
        if (!c || c->role == Role::Wheel) return false;
        if (c->role == Role::Trigger && !triggers) return false;
        if (ignore && c->body == ignore) return false;
        if (!LayerIn(*c, mask)) return false;
        // A ray against a lone box is a slab test, against a plane one division; Bullet's general
        // casts cost far more, and are what every wheel of every truck would pay every step.
        btScalar fraction = 0;
        btVector3 n;
        bool hit = false;
        const btTransform& pose = o->getWorldTransform();
        if (c->kind == ShapeKind::Box) {
            hit = RayEntersBox(pose.getBasis(), pose.getBasis().transpose(), pose.getOrigin(),
                               static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin(), from, dir,
                               fraction, n);
        } else if (c->kind == ShapeKind::Plane) {
            btVector3 pn;
            btScalar k;
            PlaneInWorld(pose, static_cast<const btStaticPlaneShape&>(*c->shape), pn, k);
            hit = RayCrossesPlane(pn, k, from, dir, fraction, n);
        } else {
            return true;
        }
        // Bullet asks through a const door, but the callback is ours and not const.
        if (hit) const_cast<RayCallback&>(*this).Offer(o, c, fraction, n);
        return false;
    }

    // A hit found by hand: kept when it is the nearest yet.
    void Offer(const btCollisionObject* o, ColliderEntry* c, btScalar fraction, const btVector3& n) {
        if (!(fraction < m_closestHitFraction)) return;
        m_closestHitFraction = fraction;
        m_collisionObject = o;
        entry = c;
        normal = n;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Compound parts come with their child index; each part has its own object's layer.
        const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = impl->Resolve(r.m_collisionObject, part);
        if (!c || !LayerIn(*c, mask) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        entry = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

bool Blocks(const btCollisionObject* o, const btCollisionObject* self) {
    if (o == self || !o->hasContactResponse()) return false;
    const ColliderEntry* c = AsCollider(o);
    return !c || (c->role != Role::Trigger && c->role != Role::Wheel);
}

bool IsPlane(const btCollisionObject* o) {
    const ColliderEntry* c = AsCollider(o);
    return c && c->kind == ShapeKind::Plane;
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 dir{0, 0, 0};
    btVector3 normal{0, 0, 0};

    // Bullet's sweep against a plane stops a margin short; planes are swept by hand.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Blocks(o, self) && !IsPlane(o);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we slide along or move away from do not stop the move.
        if (n.dot(dir) > -1e-4f || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        return r.m_hitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const btScalar d = cp.getDistance();
        if (d >= 0) return 0;
        // The normal points from the second object to the first.
        const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        push += n * -d;
        return 0;
    }
};

}  // namespace

bool PhysicsWorldImpl::CastRay(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers,
                               const BodyEntry* ignore, RaycastHit& hit, ColliderEntry** hitEntry) {
    RayCallback cb;
    cb.impl = this;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    cb.ignore = ignore;
    cb.from = from;
    cb.dir = to - from;
    world.rayTest(from, to, cb);
    if (!cb.entry) return false;
    hit.point = FromBt(from.lerp(to, cb.m_closestHitFraction));
    hit.normal = FromBt(UnitNormal(cb.normal));
    hit.distance = (to - from).length() * cb.m_closestHitFraction;
    hit.collider = cb.entry->collider;
    if (hitEntry) *hitEntry = cb.entry;
    return true;
}

void PhysicsWorldImpl::OfferNear(const BodyEntry& b, btCollisionObject* o, std::vector<NearObject>& near) {
    // CastRay's filter for a wheel's ray (every layer, no triggers): never a wheel, a trigger or
    // the wheel's own body or its parts.
    if (o->getUserIndex() == kTagBody) {
        if (o->getUserPointer() != &b) near.push_back({o, nullptr});
        return;
    }
    // Not a body: a collider of its own, as Resolve finds it.
    if (o->getUserIndex() != kTagCollider) return;
    auto* c = static_cast<ColliderEntry*>(o->getUserPointer());
    if (!c || c->role == Role::Wheel || c->role == Role::Trigger || c->body == &b || !LayerIn(*c, Physics::AllLayers))
        return;
    NearObject& n = near.emplace_back(NearObject{o, c});
    const btTransform& pose = o->getWorldTransform();
    if (c->kind == ShapeKind::Box) {
        n.box = true;
        n.inverse = pose.getBasis().transpose();
        n.half = static_cast<const btBoxShape*>(c->shape.get())->getHalfExtentsWithMargin();
    } else if (c->kind == ShapeKind::Plane) {
        n.plane = true;
        PlaneInWorld(pose, static_cast<const btStaticPlaneShape&>(*c->shape), n.normal, n.constant);
    }
}

ColliderEntry* PhysicsWorldImpl::CastWheelRay(const BodyEntry& b, const btVector3& from, const btVector3& to,
                                              btScalar& fraction, btVector3& normal) {
    RayCallback cb;
    cb.impl = this;
    cb.mask = Physics::AllLayers;
    cb.ignore = &b;
    cb.from = from;
    cb.dir = to - from;
    // What Bullet's own ray test does for each object its broadphase walk finds, the filter
    // already applied.
    for (const NearObject& near : nearWheels) {
        if (cb.m_closestHitFraction == 0) break;
        btCollisionObject* o = near.object;
        btScalar f = 1;
        btVector3 n;
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (near.box) {
            // A box is met only where the ray passes its bounds too; the bounds are asked last,
            // and only for a hit nearer than the nearest yet, as most boxes the bounds let by
            // the ray misses anyway.
            if (!RayEntersBox(o->getWorldTransform().getBasis(), near.inverse, o->getWorldTransform().getOrigin(),
                              near.half, from, cb.dir, f, n) ||
                !(f < cb.m_closestHitFraction))
                continue;
            btScalar enter = 1;
            btVector3 side;
            if (btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, enter, side)) cb.Offer(o, near.entry, f, n);
        } else if (near.plane) {
            // A plane's bounds are the whole world: every ray passes them.
            if (RayCrossesPlane(near.normal, near.constant, from, cb.dir, f, n)) cb.Offer(o, near.entry, f, n);
        } else if (btRayAabb(from, to, proxy->m_aabbMin, proxy->m_aabbMax, f, n)) {
            const btTransform fromT(btMatrix3x3::getIdentity(), from), toT(btMatrix3x3::getIdentity(), to);
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        }
    }
    if (!cb.entry) return nullptr;
    fraction = cb.m_closestHitFraction;
    normal = UnitNormal(cb.normal);
    return cb.entry;
}

int PhysicsWorldImpl::MoveCharacter(CharacterController& cc, const Vector3& motion) {
    Sync();
    Transform& t = cc.transform();
    const float dt = Time::deltaTime();
    auto it = colliderByComponent.find(&cc);
    if (it == colliderByComponent.end() || it->second->role != Role::Character) {
        t.Translate(motion);
        cc.flags_ = CollisionFlags::None;
        cc.velocity_ = dt > 0 ? motion / dt : Vector3::zero();
        return cc.flags_;
    }
    ColliderEntry& c = *it->second;
    btCollisionObject& obj = *c.object;
    const auto& shape = static_cast<const btConvexShape&>(*c.shape);
    const float skin = std::max(cc.skinWidth, 1e-3f);
    const float cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
    int flags = CollisionFlags::None;
    const btVector3 start = ToBt(c.pos);
    btVector3 pos = start;

    auto place = [&obj](const btVector3& p) { obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), p)); };
    auto recover = [&] {
        for (int i = 0; i < 4; ++i) {
            place(pos);
            PenetrationCallback pc;
            pc.self = &obj;
            world.contactTest(&obj, pc);
            if (pc.push.length2() < 1e-10f) break;
            if (pc.push.normalized().y() >= cosSlope) flags |= CollisionFlags::Below;
            pos += pc.push;
        }
    };

    recover();
    btVector3 remaining = ToBt(motion);
    for (int i = 0; i < 4; ++i) {
        const btScalar len = remaining.length();
        if (len < 1e-6f) break;
        const btVector3 dir = remaining / len;
        SweepCallback sc;
        sc.self = &obj;
        sc.dir = dir;
        world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), pos),
                              btTransform(btQuaternion::getIdentity(), pos + remaining), sc);
        for (const auto& pe : colliders) {
            if (pe->kind != ShapeKind::Plane || pe->role != Role::Static) continue;
            const btVector3 pn = ToBt(pe->rot * Vector3::up());
            const btScalar extent = cc.radius + std::max(0.0f, cc.height / 2 - cc.radius) * std::fabs(pn.y());
            const btScalar gap = (pos - ToBt(pe->pos)).dot(pn) - extent;
            const btScalar closing = -remaining.dot(pn);
            if (closing <= 1e-9f) continue;
            const btScalar f = std::clamp(gap / closing, btScalar(0), btScalar(1));
            if (f < sc.m_closestHitFraction) {
                sc.m_closestHitFraction = f;
                sc.normal = pn;
            }
        }
        if (!sc.hasHit()) {
            pos += remaining;
            break;
        }
        const btScalar travel = std::max(btScalar(0), sc.m_closestHitFraction * len - skin);
        pos += dir * travel;
        const btVector3 n = sc.normal.normalized();
        if (n.y() >= cosSlope)
            flags |= CollisionFlags::Below;
        else if (n.y() <= -0.7f)
            flags |= CollisionFlags::Above;
        else
            flags |= CollisionFlags::Sides;
        // Slide: what is left of the move, without the part into the surface.
        btVector3 rest = remaining * (1 - travel / len);
        rest -= n * rest.dot(n);
        remaining = rest;
    }
    recover();

    place(pos);
    world.updateSingleAabb(&obj);
    const Vector3 delta = FromBt(pos - start);
    t.SetPosition(t.position() + delta);
    c.pos = FromBt(pos);
    cc.flags_ = flags;
    cc.velocity_ = dt > 0 ? delta / dt : Vector3::zero();
    return flags;
}

}  // namespace kh
