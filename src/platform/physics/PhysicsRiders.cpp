// Riders: a loose body that has come to rest on a vehicle (a body with wheels) leaves the
// solver and moves with the vehicle as if bolted on. Each step the force that keeps it there,
// m (a - g) with a the acceleration of its spot on the vehicle, is checked against its support:
// when the push along the support's normal would fall away (it would lift) or the sideways
// part would exceed the friction (it would slide), it is handed back to the solver moving as
// the vehicle did; otherwise the opposite force acts on the vehicle. A rider leaves Bullet's
// world and its shape joins the vehicle's compound (contacts on it still reach it), so a
// resting load costs neither solver work nor broadphase updates.
#include <algorithm>
#include <cmath>

#include "platform/physics/Lanes.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace kh {

namespace {

// At rest this long before it rides; "at rest" allows the jitter of a piece stacked on others.
constexpr int kRestSteps = 20;
constexpr float kRestSpeed = 0.1f;          // m/s against the vehicle's spot under it
constexpr float kRestSpin = 0.2f;           // rad/s against the vehicle's turn
constexpr float kMinUp = 0.7f;              // the support faces up the vehicle at least this much
constexpr float kLiftShare = 0.3f;          // below this share of its weight pressing down, it lifts
constexpr float kGripShare = 0.8f;          // above this share of the friction, it slides
constexpr float kHitSpeed = 0.5f;           // a loose body striking a rider this fast frees it
// A jolt of a step or two moves a resting piece by a millimetre at most; what it would slide on
// is the acceleration that lasts, so the slide check reads it smoothed over this time.
constexpr float kAccelSmoothing = 0.15f;  // s

BodyEntry* CarrierOf(BodyEntry* b) {
    if (!b) return nullptr;
    if (b->carrier) return b->carrier;
    return b->hasWheels && b->inWorld ? b : nullptr;
}

btVector3 PointVelocity(const btRigidBody& body, const btVector3& point) {
    return body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
}

float CombinedFriction(const ColliderEntry& a, const ColliderEntry& b) {
    return std::sqrt(std::max(0.0f, a.collider->material.friction) * std::max(0.0f, b.collider->material.friction));
}

}  // namespace

void PhysicsWorldImpl::Capture(BodyEntry& r, BodyEntry& carrier) {
    btRigidBody& body = *r.body;
    const btTransform& C = carrier.body->getWorldTransform();
    r.carrier = &carrier;
    r.support = r.restSupport;
    r.rideOffset = C.inverse() * body.getWorldTransform();
    r.rideNormal = C.getBasis().transpose() * r.restNormal;
    r.rideFriction = r.restFriction;
    r.ridePointVelocity = PointVelocity(*carrier.body, body.getCenterOfMassPosition());
    r.rideAccel.setZero();
    r.restSteps = 0;
    r.placedAt = 0;  // the ride places it from now on
    // Out of the world; its shape joins the vehicle's, so loose bodies and the ground still meet it.
    world.removeRigidBody(&body);
    carrier.compound->addChildShape(r.rideOffset, body.getCollisionShape());
    carrier.children.push_back(r.children.front());
}

void PhysicsWorldImpl::Release(BodyEntry& r) {
    BodyEntry* carrier = r.carrier;
    if (!carrier) return;
    btRigidBody& body = *r.body;
    btCompoundShape& cs = *carrier->compound;
    for (int i = 0; i < cs.getNumChildShapes(); ++i)
        if (cs.getChildShape(i) == body.getCollisionShape() && carrier->children[static_cast<std::size_t>(i)]->body == &r) {
            // Bullet moves the last child into the gap; the index map follows.
            cs.removeChildShapeByIndex(i);
            carrier->children[static_cast<std::size_t>(i)] = carrier->children.back();
            carrier->children.pop_back();
            break;
        }
    const btVector3 v = PointVelocity(*carrier->body, body.getCenterOfMassPosition());
    const btVector3 w = carrier->body->getAngularVelocity();
    r.carrier = r.support = nullptr;
    r.restSteps = 0;
    r.rideHit = false;
    body.setLinearVelocity(v * body.getLinearFactor());
    body.setAngularVelocity(w * body.getAngularFactor());
    body.setInterpolationWorldTransform(body.getWorldTransform());
    if (r.inWorld) {
        world.addRigidBody(&body);
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    if (!r.alive.expired()) {
        r.rb->velocity_ = FromBt(body.getLinearVelocity());
        r.rb->angularVelocity_ = FromBt(body.getAngularVelocity());
    }
    // What rested on it loses its support.
    for (auto& s2 : bodies)
        if (s2->support == &r) Release(*s2);
}

void PhysicsWorldImpl::CarryRiders(float dt) {
    using lanes::F4;
    using lanes::Load;
    using lanes::ToVector;
    // The same for every rider of the step. A carrier's pose is read once for all its riders
    // (loads push on its velocity, not its pose).
    const float perStep = 1.0f / dt;
    const float blend = std::min(1.0f, dt / kAccelSmoothing);
    const float weight = gravity.length();
    const F4 fall = Load(gravity);
    const BodyEntry* framed = nullptr;
    lanes::Frame C{btTransform::getIdentity()};
    for (BodyEntry* bp : awakeBodies) {
        BodyEntry& r = *bp;
        if (!r.carrier) continue;
        BodyEntry& c = *r.carrier;
        if (!c.inWorld || r.rideHit) {
            Release(r);
            continue;
        }
        btRigidBody& cb = *c.body;
        if (&c != framed) C = lanes::Frame(cb.getWorldTransform()), framed = &c;
        // Its spot from the carrier's centre of mass: where the velocity is read and the load acts.
        const F4 rel = C.Place(Load(r.rideOffset.getOrigin())) - C.origin;
        const F4 v = Load(cb.getLinearVelocity()) + lanes::Cross(Load(cb.getAngularVelocity()), rel);
        const F4 a = (v - Load(r.ridePointVelocity)) * perStep;  // Bullet's v / dt
        r.ridePointVelocity = ToVector(v);
        const F4 accel = Load(r.rideAccel) + (a - Load(r.rideAccel)) * blend;
        r.rideAccel = ToVector(accel);
        const F4 g = r.rb->useGravity ? fall : F4{};
        const float m = std::max(r.rb->mass, 1e-4f);
        const F4 F = (a - g) * m;  // what the support gives now
        const F4 held = (accel - g) * m;
        const F4 n = C.Turn(Load(r.rideNormal));
        const float pressing = lanes::Dot(held, n);
        const F4 slide = held - n * pressing;
        const float sideways = std::sqrt(lanes::Dot(slide, slide));
        // A lift is judged by the push it takes this step: a support can only push, and where it
        // falls away faster than the piece would (over a crest, as a landing rebounds, a bump
        // kicking the bed's end) the full solve lets the piece leave it at once. A slide by the
        // push that lasts: friction takes up a jolt of a step or two.
        if (lanes::Dot(F, n) < kLiftShare * m * weight || sideways > kGripShare * r.rideFriction * pressing) {
            Release(r);
            continue;
        }
        if (!c.kinematic) cb.applyImpulse(ToVector(-F * dt), ToVector(rel));
    }
}

void PhysicsWorldImpl::FollowCarriers() {
    using lanes::F4;
    using lanes::Load;
    // Carriers do not move here: each one's pose and velocity are read once for all its riders.
    const BodyEntry* framed = nullptr;
    lanes::Frame C{btTransform::getIdentity()};
    F4 linear{}, angular{};
    btVector3 w;
    for (BodyEntry* bp : awakeBodies) {
        BodyEntry& r = *bp;
        if (!r.carrier) continue;
        if (r.carrier != framed) {
            framed = r.carrier;
            const btRigidBody& c = *framed->body;
            C = lanes::Frame(c.getWorldTransform());
            linear = Load(c.getLinearVelocity());
            angular = Load(c.getAngularVelocity());
            w = c.getAngularVelocity();
        }
        const btTransform T = C.Compose(r.rideOffset);
        const btVector3 v = lanes::ToVector(linear + lanes::Cross(angular, Load(T.getOrigin()) - C.origin));
        btRigidBody& body = *r.body;
        if (checking) CheckRide(r, T, v);
        body.setWorldTransform(T);
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        PlaceObject(r, T);
        Rigidbody& rb = *r.rb;
        rb.velocity_ = FromBt(v);
        rb.angularVelocity_ = FromBt(w);
    }
}

void PhysicsWorldImpl::SettleRiders() {
    for (BodyEntry* b : awakeBodies) {
        b->restCarrier = b->restSupport = nullptr;
        b->restUp = 0;
        b->restBlocked = false;
    }
    // Each solid contact of a loose body: on a vehicle or its load (a support), on anything
    // static (it cannot ride), or against another loose body (neither).
    auto side = [](ColliderEntry& self, ColliderEntry& other, const btVector3& normal) {
        BodyEntry* s = self.body;
        if (!s || !s->inWorld || !s->Loose()) return;
        BodyEntry* o = other.body;
        if (s->carrier) {
            if (!o) s->rideHit = true;  // scraping the ground or a wall: back to the solver
            if (o && o->Loose() && !o->carrier && CarrierOf(o) != s->carrier &&
                (FromBt(o->body->getLinearVelocity()) - s->rb->velocity_).magnitude() > kHitSpeed)
                s->rideHit = true;
            return;
        }
        if (!o) {
            s->restBlocked = true;
            return;
        }
        BodyEntry* k = CarrierOf(o);
        if (!k) return;
        if (s->restCarrier && s->restCarrier != k) s->restBlocked = true;
        s->restCarrier = k;
        const float up = normal.dot(k->body->getWorldTransform().getBasis().getColumn(1));
        if (up > s->restUp) {
            s->restUp = up;
            s->restSupport = o;
            s->restNormal = normal;
            s->restFriction = CombinedFriction(self, other);
        }
    };
    for (const Contact& p : current) {
        if (p.trigger) continue;
        side(*p.a, *p.b, p.normal);
        side(*p.b, *p.a, -p.normal);
    }
    for (BodyEntry* bp : awakeBodies) {
        BodyEntry& b = *bp;
        if (b.carrier || !b.inWorld || !b.Loose()) continue;
        BodyEntry* k = b.restCarrier;
        if (b.restBlocked || !k || b.restUp < kMinUp) {
            b.restSteps = 0;
            continue;
        }
        const btRigidBody& body = *b.body;
        const float speed = (body.getLinearVelocity() - PointVelocity(*k->body, body.getCenterOfMassPosition())).length();
        const float spin = (body.getAngularVelocity() - k->body->getAngularVelocity()).length();
        b.restSteps = speed < kRestSpeed && spin < kRestSpin ? b.restSteps + 1 : 0;
        // One collider, onto a vehicle of several: its shape can join the vehicle's compound.
        if (riding && b.restSteps >= kRestSteps && b.children.size() == 1 &&
            k->body->getCollisionShape() == k->compound.get())
            Capture(b, *k);
    }
}

}  // namespace kh
