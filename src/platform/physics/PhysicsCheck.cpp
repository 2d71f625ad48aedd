// The checking mode: beside each shortcut of the physics layer its full path runs too, and the
// first difference between the two ends the process with what differed. Shortcuts checked: the
// quiet sync (colliders left alone as settled, or visited only for their pose), the resting
// body left unplaced, the sleeping body in a trigger left untested, and the riders' pose and
// velocity worked out four lanes at once (Bullet's scalar math must give the same bits).
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kh {

namespace {

bool Same(const btVector3& a, const btVector3& b) { return SameBits(a.m_floats, b.m_floats); }

bool Same(const btTransform& a, const btTransform& b) {
    return Same(a.getBasis()[0], b.getBasis()[0]) && Same(a.getBasis()[1], b.getBasis()[1]) &&
           Same(a.getBasis()[2], b.getBasis()[2]) && Same(a.getOrigin(), b.getOrigin());
}

// What a collider's sync decides and hands Bullet.
struct Synced {
    Role role;
    const BodyEntry* body;
    const btCollisionShape* shape;
    bool inWorld, posed, dirty;
    Vector3 pos, shapeSize;
    Quaternion rot;
    std::uint32_t shapeVersion;
    btTransform placed;

    explicit Synced(const ColliderEntry& c)
        : role(c.role),
          body(c.body),
          shape(c.shape.get()),
          inWorld(c.inWorld),
          posed(c.posed),
          dirty(c.body && c.body->dirty),
          pos(c.pos),
          shapeSize(c.shapeSize),
          rot(c.rot),
          shapeVersion(c.shapeVersion),
          placed(c.object ? c.object->getWorldTransform() : btTransform::getIdentity()) {}

    bool operator==(const Synced& o) const {
        return role == o.role && body == o.body && shape == o.shape && inWorld == o.inWorld && posed == o.posed &&
               dirty == o.dirty && SameBits(pos, o.pos) && SameBits(rot, o.rot) && SameBits(shapeSize, o.shapeSize) &&
               shapeVersion == o.shapeVersion && Same(placed, o.placed);
    }
};


const char* NameOf(const ColliderEntry& c) { return c.collider->gameObject().name.c_str(); }

}  // namespace

bool PhysicsWorldImpl::CheckingByDefault() {
    if (const char* v = std::getenv("KRAVENHOLT_CHECK_PHYSICS")) return *v && std::string_view(v) != "0";
#ifdef KH_CHECK_PHYSICS
    return true;
#else
    return false;
#endif
}

void PhysicsWorldImpl::Differs(const char* shortcut, const char* object, const char* what) {
    std::fprintf(stderr, "physics check: %s differs from the full path on \"%s\": %s\n", shortcut, object, what);
    std::abort();
}

void PhysicsWorldImpl::CheckSync() {
    // The full sync of every awake collider, after the sync with its shortcuts: it must find
    // nothing left to do.
    for (ColliderEntry* cp : awakeColliders) {
        ColliderEntry& c = *cp;
        const Synced before(c);
        SyncCollider(c);
        if (!(Synced(c) == before))
            Differs("the quiet sync", NameOf(c), "its role, owner, shape or pose was out of date");
    }
}

void PhysicsWorldImpl::CheckUnplaced(BodyEntry& b) {
    const Transform& t = b.rb->transform();
    const Vector3 p = t.localPosition;
    const Quaternion q = t.localRotation;
    PlaceObject(b, b.body->getWorldTransform());
    if (!SameBits(p, Vector3(t.localPosition)) || !SameBits(q, Quaternion(t.localRotation)))
        Differs("a resting body left unplaced", b.object->name.c_str(), "its object was not where Bullet has it");
}

void PhysicsWorldImpl::CheckUntested(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto touching = [&pair] {
        btManifoldArray manifolds;
        if (pair.m_algorithm) pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i)
            for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
                if (manifolds[i]->getContactPoint(j).getDistance() <= kTouching) return true;
        return false;
    };
    const bool before = touching();
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    if (touching() != before) {
        const auto* o = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const ColliderEntry* c =
            o->getUserIndex() == kTagCollider ? static_cast<const ColliderEntry*>(o->getUserPointer()) : nullptr;
        Differs("a sleeping body in a trigger left untested", c ? NameOf(*c) : "a body",
                before ? "the test would find them apart" : "the test would find them touching");
    }
}

void PhysicsWorldImpl::CheckRide(const BodyEntry& r, const btTransform& T, const btVector3& v) {
    // Bullet's scalar math for the same pose and spot velocity.
    const btRigidBody& c = *r.carrier->body;
    const btTransform scalarT = c.getWorldTransform() * r.rideOffset;
    const btVector3 scalarV =
        c.getLinearVelocity() + c.getAngularVelocity().cross(scalarT.getOrigin() - c.getWorldTransform().getOrigin());
    if (!Same(T, scalarT))
        Differs("a rider's pose", r.object->name.c_str(), "its lanes and Bullet's scalar pose differ");
    if (!Same(v, scalarV))
        Differs("a rider's velocity", r.object->name.c_str(), "its lanes and Bullet's scalar velocity differ");
}

}  // namespace kh
