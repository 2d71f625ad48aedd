// One fixed step: queued commands into Bullet, wheels, the Bullet step, poses back out.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kh {

namespace {

// Bullet damps by (1 - d)^dt; we want v / (1 + drag * dt) per step.
btScalar Damping(float drag, float dt) {
    if (drag <= 0) return 0;
    const double f = 1.0 / (1.0 + static_cast<double>(drag) * dt);
    return static_cast<btScalar>(std::clamp(1.0 - std::pow(f, 1.0 / dt), 0.0, 1.0));
}

// A vector's component bits without their signs: zero exactly when each component is 0 or -0,
// as `!= 0` decides, so several vectors are checked with ORs in place of a compare each.
std::uint32_t Magnitudes(const Vector3& v) {
    return (std::bit_cast<std::uint32_t>(v.x) | std::bit_cast<std::uint32_t>(v.y) | std::bit_cast<std::uint32_t>(v.z))
           << 1;
}

bool NonZero(const Vector3& v) { return Magnitudes(v) != 0; }

// The wheel's spin angle kept within a turn: fmod leaves an angle inside one unchanged, so it is
// asked only for those outside.
float WrapSpin(float degrees) { return std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f); }

btVector3 Factors(int bits, int x, int y, int z) {
    return {(bits & x) ? btScalar(0) : btScalar(1), (bits & y) ? btScalar(0) : btScalar(1),
            (bits & z) ? btScalar(0) : btScalar(1)};
}

// True when placing `b` again would write what its object holds already: the body's pose and
// centre of mass, and every transform above the object, as at the last placement, and the
// object's own pose bit for bit as written then (a resting body in the world, every step).
bool Placed(const BodyEntry& b) {
    // Bullet's transform is sixteen floats with no padding; its own copy constructor keeps it
    // from passing as trivially copyable, so it is compared here by hand.
    if (b.placedAt == 0 ||
        std::memcmp(&b.body->getWorldTransform(), &b.placedFrom, sizeof(btTransform)) != 0)  // NOLINT(bugprone-suspicious-memory-comparison)
        return false;
    const Transform& t = b.rb->transform();
    if (t.parent() != b.lastParent || !SameBits<Vector3>(t.localPosition, b.lastLocalPos) ||
        !SameBits<Quaternion>(t.localRotation, b.lastLocalRot) || !SameBits(b.com, b.placedCom))
        return false;
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p->localPosition.changed() > b.placedAt || p->localRotation.changed() > b.placedAt ||
            p->localScale.changed() > b.placedAt)
            return false;
    return true;
}

}  // namespace

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    lastStep = dt;
    stepping = true;
    Sync();
    stepping = false;
    for (BodyEntry* b : awakeBodies)
        if (b->inWorld) ApplyCommands(*b, dt);
    StepWheels(dt);
    CarryRiders(dt);
    for (BodyEntry* b : awakeBodies)
        if (b->inWorld) {
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
        }
    // No substeps and no interpolation: exactly one step of dt.
    world.stepSimulation(dt, 0, dt);
    WriteBack();
    FollowCarriers();
    Collect();
    SettleRiders();
    BuildEvents();
    Deliver();
}

[[gnu::always_inline]] inline void PhysicsWorldImpl::ApplyCommands(BodyEntry& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    auto clear = [&rb] {
        rb.force_ = rb.impulse_ = rb.torque_ = rb.angularImpulse_ = Vector3::zero();
        rb.angularAcceleration_ = rb.angularVelocityChange_ = Vector3::zero();
    };
    if (b.carrier) {
        // A script's push or set velocity hands a rider back to the solver first. Without one
        // there is nothing to clear: each queued value is a zero, whose sign no step reads.
        const bool commanded = rb.velocitySet_ || rb.angularVelocitySet_ ||
                               (Magnitudes(rb.force_) | Magnitudes(rb.impulse_) | Magnitudes(rb.torque_) |
                                Magnitudes(rb.angularImpulse_) | Magnitudes(rb.angularAcceleration_) |
                                Magnitudes(rb.angularVelocityChange_)) != 0;
        if (!commanded) return;
        Release(b);
    }
    if (b.kinematic || b.carrier) {
        rb.velocitySet_ = rb.angularVelocitySet_ = false;
        clear();
        return;
    }
    if (!b.gravitySet || rb.useGravity != b.useGravity) {
        body.setGravity(rb.useGravity ? gravity : btVector3(0, 0, 0));
        b.useGravity = rb.useGravity;
        b.gravitySet = true;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.dampingStep) {
        body.setDamping(Damping(rb.drag, dt), Damping(rb.angularDrag, dt));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.dampingStep = dt;
    }
    bool wake = false;
    if (rb.constraints != b.constraints) {
        using C = RigidbodyConstraints;
        const btVector3 lin = Factors(rb.constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
        const btVector3 ang = Factors(rb.constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
        body.setLinearFactor(lin);
        body.setAngularFactor(ang);
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        b.constraints = rb.constraints;
        wake = true;
    }
    if (rb.velocitySet_) {
        body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
        rb.velocitySet_ = false;
        wake = true;
    }
    if (rb.angularVelocitySet_) {
        body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
        rb.angularVelocitySet_ = false;
        wake = true;
    }
    if (NonZero(rb.force_)) body.applyCentralForce(ToBt(rb.force_)), wake = true;
    if (NonZero(rb.torque_)) body.applyTorque(ToBt(rb.torque_)), wake = true;
    if (NonZero(rb.impulse_)) body.applyCentralImpulse(ToBt(rb.impulse_)), wake = true;
    if (NonZero(rb.angularImpulse_)) body.applyTorqueImpulse(ToBt(rb.angularImpulse_)), wake = true;
    const Vector3 dw = rb.angularAcceleration_ * dt + rb.angularVelocityChange_;
    if (NonZero(dw)) {
        body.setAngularVelocity(body.getAngularVelocity() + ToBt(dw) * body.getAngularFactor());
        wake = true;
    }
    clear();
    if (wake) body.activate(true);
}

void PhysicsWorldImpl::StepWheels(float dt) {
    // Only a wheel's own body reads its count of wheels.
    for (ColliderEntry* c : wheels) c->body->wheels = 0;
    wheelGravity = gravity.length();
    // Every wheel is cast before any pushes, so each knows how many share its body's load.
    // One broadphase walk a body finds what its wheels' rays may meet.
    for (ColliderEntry* c : wheels) AimWheel(*c);
    const BodyEntry* gathered = nullptr;
    for (ColliderEntry* c : wheels) {
        if (c->body != gathered) GatherNearWheels(*(gathered = c->body));
        CastWheel(*c);
    }
    // Every load is judged from the body's motion before any wheel pushes: a push applied at
    // once would change what the next wheel's damper sees, and the truck would lean to one side.
    for (ColliderEntry* c : wheels) {
        c->wheel->suspensionImpulse.setZero();
        LoadWheel(*c, dt);
    }
    for (ColliderEntry* c : wheels)
        if (!c->wheel->suspensionImpulse.isZero())
            c->body->body->applyImpulse(c->wheel->suspensionImpulse, c->wheel->impulseAt);
    SolveTyres();
}

void PhysicsWorldImpl::AimWheel(ColliderEntry& c) {
    auto& w = *static_cast<WheelCollider*>(c.collider);
    const Transform& t = w.transform();
    c.wheel->rotation = t.rotation();
    const Vector3 up = c.wheel->rotation * Vector3::up();
    // The mount in the parent's frame (TransformPoint's first level) holds while the wheel's own
    // pose values and centre do: only the body under it moves from step to step.
    const std::uint64_t moved =
        std::max({t.localPosition.changed(), t.localRotation.changed(), t.localScale.changed()});
    if (!c.wheel->mounted || moved > c.wheel->mountedAt || !SameBits(w.center, c.wheel->mountedCentre)) {
        c.wheel->mount = t.localRotation * Vector3::Scale(w.center, t.localScale) + t.localPosition;
        c.wheel->mountedCentre = w.center;
        c.wheel->mountedAt = PoseClock::Now();
        c.wheel->mounted = true;
    }
    const Vector3 mount = t.parent() ? t.parent()->TransformPoint(c.wheel->mount) : c.wheel->mount;
    const float travel = std::max(0.0f, w.suspensionDistance);
    const float r = std::max(w.radius, 1e-3f);
    c.wheel->up = ToBt(up);
    c.wheel->rayFrom = ToBt(mount);
    c.wheel->rayTo = ToBt(mount - up * (travel + r));
}

void PhysicsWorldImpl::GatherNearWheels(const BodyEntry& b) {
    nearWheels.clear();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const ColliderEntry* w : wheels)
        if (w->body == &b) {
            lo.setMin(w->wheel->rayFrom);
            lo.setMin(w->wheel->rayTo);
            hi.setMax(w->wheel->rayFrom);
            hi.setMax(w->wheel->rayTo);
        }
    // Bullet's box query (the broadphase's aabbTest) walked here in its order, the moving set
    // and then the resting one, each depth first, so each object found goes straight to the
    // wheel rays' filter.
    // The nodes still to look at are kept in locals, grown as a deep tree needs, so the walk
    // need not write its stack's end back to memory at each node.
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    const btDbvtNode** stack = nearStack.data();
    std::size_t room = nearStack.size();
    auto push = [&](std::size_t& top, const btDbvtNode* n) {
        if (top == room) {
            nearStack.resize(2 * room + 32);
            stack = nearStack.data();
            room = nearStack.size();
        }
        stack[top++] = n;
    };
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        std::size_t top = 0;
        push(top, set.m_root);
        while (top > 0) {
            const btDbvtNode* n = stack[--top];
            // The second child is the one popped next: the walk goes straight on into it.
            while (Intersect(n->volume, box)) {
                if (!n->isinternal()) {
                    OfferNear(b, static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(n->data)->m_clientObject),
                              nearWheels);
                    break;
                }
                push(top, n->childs[0]);
                n = n->childs[1];
            }
        }
    }
}

void PhysicsWorldImpl::CastWheel(ColliderEntry& c) {
    auto& w = *static_cast<WheelCollider*>(c.collider);
    BodyEntry& b = *c.body;
    ++b.wheels;
    const Vector3 up = FromBt(c.wheel->up);
    const Vector3 mount = FromBt(c.wheel->rayFrom);
    const float travel = std::max(0.0f, w.suspensionDistance);
    const float r = std::max(w.radius, 1e-3f);
    btScalar fraction = 0;
    btVector3 normal;
    ColliderEntry* ground = CastWheelRay(b, c.wheel->rayFrom, c.wheel->rayTo, fraction, normal);
    const bool grounded = ground != nullptr;
    c.wheel->grounded = grounded;
    c.wheel->ground = ground;
    float compression = 0;
    if (grounded) {
        const Vector3 point = FromBt(c.wheel->rayFrom.lerp(c.wheel->rayTo, fraction));
        c.wheel->contactDistance = Vector3::Distance(mount, point);
        c.wheel->contact = ToBt(point);
        c.wheel->groundNormal = normal;
        compression = std::clamp(travel - (c.wheel->contactDistance - r), 0.0f, travel);
    }
    w.compression_ = compression;
    w.grounded_ = grounded;
    w.simulated_ = true;
    // The trigger sensor sits where the wheel is now.
    const Vector3 centre = mount - up * (travel - compression);
    c.object->setWorldTransform(btTransform(ToBt(c.wheel->rotation), ToBt(centre)));
}

void PhysicsWorldImpl::SpinFreeWheel(ColliderEntry& c, float dt) {
    // Motor and brake spin it up and down, bearing drag slows it.
    auto& w = *static_cast<WheelCollider*>(c.collider);
    const float r = std::max(w.radius, 1e-3f);
    const float inertia = std::max(0.5f * w.mass * r * r, 1e-3f);
    float omega = w.angularVelocity_ + w.motorTorque / inertia * dt;
    const float brake = std::max(0.0f, w.brakeTorque) / inertia * dt;
    omega = std::fabs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
    omega -= omega * std::clamp(w.wheelDampingRate * dt, 0.0f, 1.0f);
    w.angularVelocity_ = omega;
    w.rpm_ = omega * 60.0f / 6.2831853f;
    w.spinDegrees_ = WrapSpin(w.spinDegrees_ + omega * dt * Mathf::Rad2Deg);
    w.hit_ = WheelHit{};
}

float PhysicsWorldImpl::SuspensionLoad(ColliderEntry& c, float dt) {
    auto& w = *static_cast<WheelCollider*>(c.collider);
    BodyEntry& b = *c.body;
    const btRigidBody& body = *b.body;
    const float r = std::max(w.radius, 1e-3f);
    const float travel = std::max(0.0f, w.suspensionDistance);
    const btVector3 up = c.wheel->up;
    const float x = w.compression_;
    // The compression rate from the body's velocity now: a rate taken from the last two
    // casts lags a step, and with it the damper pushes the wrong way as the body turns
    // round at the bottom of a drop, which makes a landing truck bounce higher each time.
    const btVector3 mountRel = c.wheel->contact + up * c.wheel->contactDistance - body.getCenterOfMassPosition();
    const float xdot = -body.getVelocityInLocalPoint(mountRel).dot(up);

    // The spring carries its share of the body's weight at the target position.
    const JointSpring& s = w.suspensionSpring;
    const float sprung = b.kinematic || b.wheels == 0 ? 0.0f : std::max(b.rb->mass, 0.0f) / static_cast<float>(b.wheels);
    // The damper may at most stop the wheel's share of the body in one step, never fling it.
    const float damping = sprung > 0 ? std::min(s.damper, sprung / dt) : s.damper;
    const float bottomedOut = std::max(0.0f, r - c.wheel->contactDistance);
    float load = sprung * wheelGravity + s.spring * (x - travel * std::clamp(s.targetPosition, 0.0f, 1.0f)) +
                 damping * xdot;
    // Bump stop: ground closer than the fully compressed wheel pushes hard, and is damped too.
    if (bottomedOut > 0) load += 10.0f * s.spring * bottomedOut + std::max(0.0f, sprung / dt * xdot);
    return std::max(load, 0.0f);
}

void PhysicsWorldImpl::LoadWheel(ColliderEntry& c, float dt) {
    c.wheel->solvesTyre = false;
    if (!c.wheel->grounded) {
        c.wheel->anchored = false;
        SpinFreeWheel(c, dt);
        return;
    }
    auto& w = *static_cast<WheelCollider*>(c.collider);
    BodyEntry& b = *c.body;
    btRigidBody& body = *b.body;
    const float r = std::max(w.radius, 1e-3f);
    const btVector3 up = c.wheel->up;
    const btVector3 n = c.wheel->groundNormal;
    const float load = SuspensionLoad(c, dt);
    float vf = 0;  // the contact's speed along the tyre

    w.hit_ = WheelHit{};
    w.hit_.point = FromBt(c.wheel->contact);
    w.hit_.normal = FromBt(n);
    w.hit_.force = load;
    w.hit_.collider = c.wheel->ground ? c.wheel->ground->collider : nullptr;

    // The steering turn is worked out again only when the angle changes.
    if (std::bit_cast<std::uint32_t>(w.steerAngle) != std::bit_cast<std::uint32_t>(c.wheel->steeredFor)) {
        // Steered wheels mostly share their angle: the last turn made serves the next wheel too.
        if (std::bit_cast<std::uint32_t>(w.steerAngle) != std::bit_cast<std::uint32_t>(steerMadeFor)) {
            steerMadeFor = w.steerAngle;
            steerMade = Quaternion::AngleAxis(w.steerAngle, Vector3::up());
        }
        c.wheel->steeredFor = w.steerAngle;
        c.wheel->steerTurn = steerMade;
    }
    const Quaternion steer = c.wheel->rotation * c.wheel->steerTurn;
    btVector3 fwd = ToBt(steer * Vector3::forward());
    fwd -= n * fwd.dot(n);
    if (fwd.length2() > 1e-8f) {
        c.wheel->forward = fwd.normalized();
        c.wheel->sideways = ToBt(Vector3::Cross(FromBt(n), FromBt(c.wheel->forward))).normalized();
        w.hit_.forwardDir = FromBt(c.wheel->forward);
        w.hit_.sidewaysDir = FromBt(c.wheel->sideways);
        c.wheel->contactFromCentre = c.wheel->contact - body.getCenterOfMassPosition();
        vf = body.getVelocityInLocalPoint(c.wheel->contactFromCentre).dot(c.wheel->forward);
        w.angularVelocity_ = vf / r;
        c.wheel->solvesTyre = !b.kinematic;
    } else {
        w.angularVelocity_ = 0;
    }
    w.rpm_ = w.angularVelocity_ * 60.0f / 6.2831853f;
    w.spinDegrees_ = WrapSpin(w.spinDegrees_ + w.angularVelocity_ * dt * Mathf::Rad2Deg);
    if (b.kinematic) return;

    c.wheel->suspensionImpulse = up * (load * dt);
    c.wheel->impulseAt = c.wheel->contact + up * w.forceAppPointDistance - body.getCenterOfMassPosition();
    if (w.motorTorque != 0) body.activate(true);
    if (!c.wheel->solvesTyre) return;
    const float denomF = body.computeImpulseDenominator(c.wheel->contact, c.wheel->forward);
    const float denomS = body.computeImpulseDenominator(c.wheel->contact, c.wheel->sideways);
    c.wheel->forwardMass = denomF > 0 ? 1.0f / denomF : 0.0f;
    c.wheel->sidewaysMass = denomS > 0 ? 1.0f / denomS : 0.0f;
    c.wheel->driveImpulse = w.motorTorque / r * dt;
    c.wheel->resistImpulse = (std::max(0.0f, w.brakeTorque) / r + 0.015f * load) * dt;  // brakes + rolling
    const float surface = c.wheel->ground ? SurfaceGrip(c.wheel->ground->collider->material.friction) : 1.0f;
    c.wheel->forwardGrip = std::max(0.0f, w.forwardFriction.stiffness) * surface * load * dt;
    c.wheel->sidewaysGrip = std::max(0.0f, w.sidewaysFriction.stiffness) * surface * load * dt;
    c.wheel->forwardImpulse = c.wheel->sidewaysImpulse = 0;
    c.wheel->forwardSlip = c.wheel->sidewaysSlip = 0;
    c.wheel->gravityGain = body.getGravity() * dt;
    HoldWheel(c, vf, dt);
}

void PhysicsWorldImpl::HoldWheel(ColliderEntry& c, float vf, float dt) {
    constexpr float kHoldBelow = 0.05f;  // m/s
    constexpr float kLetGo = 0.1f;       // m of drift: it is sliding, not standing
    constexpr float kPullBack = 0.2f;    // share of the drift taken back each step
    const auto& w = *static_cast<const WheelCollider*>(c.collider);
    const bool braked = w.motorTorque == 0 && w.brakeTorque > 0;
    c.wheel->holdSpeed = 0;
    if (!braked || (!c.wheel->anchored && std::fabs(vf) > kHoldBelow)) {
        c.wheel->anchored = false;
        return;
    }
    if (!c.wheel->anchored) {
        c.wheel->anchored = true;
        c.wheel->anchor = c.wheel->contact;
        return;
    }
    const float drift = (c.wheel->contact - c.wheel->anchor).dot(c.wheel->forward);
    if (std::fabs(drift) > kLetGo) {
        c.wheel->anchored = false;
        return;
    }
    c.wheel->holdSpeed = -drift * kPullBack / dt;
}

void PhysicsWorldImpl::SolveTyres() {
    // A few Gauss-Seidel rounds so wheels sharing a body agree. Velocities are judged as they
    // will be after this step's gravity.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round)
        for (ColliderEntry* cp : wheels) {
            ColliderEntry& c = *cp;
            if (!c.wheel->solvesTyre) continue;
            btRigidBody& body = *c.body->body;
            const btVector3 v = body.getVelocityInLocalPoint(c.wheel->contactFromCentre) + c.wheel->gravityGain;
            const float vf = v.dot(c.wheel->forward) - c.wheel->holdSpeed, vs = v.dot(c.wheel->sideways);
            const float resistWas = c.wheel->forwardImpulse - (round == 0 ? 0.0f : c.wheel->driveImpulse);
            const float resist =
                std::clamp(resistWas - vf * c.wheel->forwardMass, -c.wheel->resistImpulse, c.wheel->resistImpulse);
            float pl = c.wheel->driveImpulse + resist;
            float ps = c.wheel->sidewaysImpulse - vs * c.wheel->sidewaysMass;
            const float a = c.wheel->forwardGrip > 0 ? pl / c.wheel->forwardGrip : (pl != 0 ? 1e3f : 0.0f);
            const float bs = c.wheel->sidewaysGrip > 0 ? ps / c.wheel->sidewaysGrip : (ps != 0 ? 1e3f : 0.0f);
            c.wheel->forwardSlip = a;
            c.wheel->sidewaysSlip = bs;
            // Friction ellipse: the tyre gives what it can, split the way it was asked for. The
            // root is over 1 only where its square is, so a tyre within its grip needs none.
            if (const float demand2 = a * a + bs * bs; demand2 > 1) {
                const float demand = std::sqrt(demand2);
                if (demand > 1) {
                    pl /= demand;
                    ps /= demand;
                }
            }
            body.applyImpulse(
                c.wheel->forward * (pl - c.wheel->forwardImpulse) + c.wheel->sideways * (ps - c.wheel->sidewaysImpulse),
                c.wheel->contactFromCentre);
            c.wheel->forwardImpulse = pl;
            c.wheel->sidewaysImpulse = ps;
        }
    for (ColliderEntry* cp : wheels) {
        ColliderEntry& c = *cp;
        if (!c.wheel->solvesTyre) continue;
        auto& w = *static_cast<WheelCollider*>(c.collider);
        w.hit_.forwardSlip = c.wheel->forwardSlip;
        w.hit_.sidewaysSlip = c.wheel->sidewaysSlip;
    }
}

void PhysicsWorldImpl::WriteBack() {
    // Parents first, so a body under another body lands where Bullet put it: a pass for each
    // depth that has bodies, each pass finding the next one.
    for (int depth = 0, next; depth <= maxDepth; depth = next) {
        next = maxDepth + 1;
        for (BodyEntry* bp : awakeBodies) {
            BodyEntry& b = *bp;
            if (!b.inWorld || b.carrier) continue;  // riders follow their carrier
            if (b.depth != depth) {
                if (b.depth > depth) next = std::min(next, b.depth);
                continue;
            }
            Rigidbody& rb = *b.rb;
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
            if (b.kinematic) continue;
            if (Placed(b)) {
                if (checking) CheckUnplaced(b);
                continue;
            }
            PlaceObject(b, b.body->getWorldTransform());
            b.placedFrom = b.body->getWorldTransform();
            b.placedCom = b.com;
            b.placedAt = PoseClock::Now();
        }
    }
}

}  // namespace kh
