// One fixed step: queued commands into Bullet, wheels, the Bullet step, poses back out.
#include <algorithm>
#include <cmath>

#include "platform/physics/Physics.h"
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

bool NonZero(const Vector3& v) { return v.x != 0 || v.y != 0 || v.z != 0; }

btVector3 Factors(int bits, int x, int y, int z) {
    return {(bits & x) ? btScalar(0) : btScalar(1), (bits & y) ? btScalar(0) : btScalar(1),
            (bits & z) ? btScalar(0) : btScalar(1)};
}

}  // namespace

void PhysicsWorldImpl::Step(float dt) {
    if (!(dt > 0)) return;
    lastStep = dt;
    Sync();
    for (auto& b : bodies)
        if (b->inWorld) ApplyCommands(*b, dt);
    StepWheels(dt);
    for (auto& b : bodies)
        if (b->inWorld) {
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
        }
    // No substeps and no interpolation: exactly one step of dt.
    world.stepSimulation(dt, 0, dt);
    WriteBack();
    Collect();
    BuildEvents();
    Deliver();
}

void PhysicsWorldImpl::ApplyCommands(BodyEntry& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    auto clear = [&rb] {
        rb.force_ = rb.impulse_ = rb.torque_ = rb.angularImpulse_ = Vector3::zero();
        rb.angularAcceleration_ = rb.angularVelocityChange_ = Vector3::zero();
    };
    if (b.kinematic) {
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
    for (auto& b : bodies) b->wheels = b->groundedWheels = 0;
    auto simulated = [](const ColliderEntry& c) { return c.role == Role::Wheel && c.body && c.body->inWorld; };

    // Pass 1: suspension casts, so each wheel knows how many share its body's load.
    for (auto& cp : colliders) {
        ColliderEntry& c = *cp;
        if (!simulated(c)) continue;
        auto& w = *static_cast<WheelCollider*>(c.collider);
        const Transform& t = w.transform();
        BodyEntry& b = *c.body;
        ++b.wheels;
        const Quaternion q = t.rotation();
        const Vector3 up = q * Vector3::up();
        const Vector3 mount = t.TransformPoint(w.center);
        const float travel = std::max(0.0f, w.suspensionDistance);
        const float r = std::max(w.radius, 1e-3f);
        RaycastHit hit;
        ColliderEntry* ground = nullptr;
        const bool grounded = CastRay(ToBt(mount), ToBt(mount - up * (travel + r)), Physics::AllLayers, false, &b,
                                      hit, &ground);
        c.wheelGrounded = grounded;
        c.wheelUp = ToBt(up);
        c.wheelGround = ground;
        float compression = 0;
        if (grounded) {
            c.wheelDistance = Vector3::Distance(mount, hit.point);
            c.wheelPoint = ToBt(hit.point);
            c.wheelNormal = ToBt(hit.normal);
            compression = std::clamp(travel - (c.wheelDistance - r), 0.0f, travel);
            ++b.groundedWheels;
        }
        w.compression_ = compression;
        w.grounded_ = grounded;
        w.simulated_ = true;
        // The trigger sensor sits where the wheel is now.
        const Vector3 centre = mount - up * (travel - compression);
        c.object->setWorldTransform(btTransform(ToBt(q), ToBt(centre)));
    }

    // Pass 2: suspension and tyre forces.
    const float g = gravity.length();
    for (auto& cp : colliders) {
        ColliderEntry& c = *cp;
        if (!simulated(c)) continue;
        auto& w = *static_cast<WheelCollider*>(c.collider);
        BodyEntry& b = *c.body;
        btRigidBody& body = *b.body;
        const float r = std::max(w.radius, 1e-3f);
        const float travel = std::max(0.0f, w.suspensionDistance);
        if (!c.wheelGrounded) {
            // Free wheel: motor and brake spin it up and down, bearing drag slows it.
            const float inertia = std::max(0.5f * w.mass * r * r, 1e-3f);
            float omega = w.angularVelocity_ + w.motorTorque / inertia * dt;
            const float brake = std::max(0.0f, w.brakeTorque) / inertia * dt;
            omega = std::fabs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
            omega -= omega * std::clamp(w.wheelDampingRate * dt, 0.0f, 1.0f);
            w.angularVelocity_ = omega;
            w.rpm_ = omega * 60.0f / 6.2831853f;
            w.spinDegrees_ = std::fmod(w.spinDegrees_ + omega * dt * Mathf::Rad2Deg, 360.0f);
            w.hit_ = WheelHit{};
            c.wheelWasGrounded = false;
            continue;
        }
        const btVector3 up = c.wheelUp;
        const btVector3 n = c.wheelNormal;
        const btVector3 point = c.wheelPoint;
        const float x = w.compression_;
        const float xdot = c.wheelWasGrounded ? (x - c.wheelLastCompression) / dt : 0.0f;
        c.wheelLastCompression = x;
        c.wheelWasGrounded = true;

        // The spring carries its share of the body's weight at the target position.
        const JointSpring& s = w.suspensionSpring;
        const float sprung = b.kinematic || b.wheels == 0 ? 0.0f : std::max(b.rb->mass, 0.0f) / static_cast<float>(b.wheels);
        float load = sprung * g + s.spring * (x - travel * std::clamp(s.targetPosition, 0.0f, 1.0f)) + s.damper * xdot;
        // Bump stop: ground closer than the fully compressed wheel pushes hard.
        load += 10.0f * s.spring * std::max(0.0f, r - c.wheelDistance);
        load = std::max(load, 0.0f);

        const Quaternion steer = w.transform().rotation() * Quaternion::AngleAxis(w.steerAngle, Vector3::up());
        btVector3 fwd = ToBt(steer * Vector3::forward());
        fwd -= n * fwd.dot(n);
        WheelHit hit;
        hit.point = FromBt(point);
        hit.normal = FromBt(n);
        hit.force = load;
        hit.collider = c.wheelGround ? c.wheelGround->collider : nullptr;
        float omega = 0;
        btVector3 force = up * load;
        if (fwd.length2() > 1e-8f) {
            fwd.normalize();
            const btVector3 side = ToBt(Vector3::Cross(FromBt(n), FromBt(fwd))).normalized();
            hit.forwardDir = FromBt(fwd);
            hit.sidewaysDir = FromBt(side);
            const btVector3 rel = point - body.getCenterOfMassPosition();
            // Velocity at the contact as it would be after this step without tyre forces.
            const btVector3 v = body.getVelocityInLocalPoint(rel) + body.getGravity() * dt;
            const float vf = v.dot(fwd), vs = v.dot(side);
            const float share = 1.0f / static_cast<float>(std::max(1, b.groundedWheels));
            const float denomF = body.computeImpulseDenominator(point, fwd);
            const float denomS = body.computeImpulseDenominator(point, side);
            const float massF = denomF > 0 ? 1.0f / denomF : 0.0f;
            const float massS = denomS > 0 ? 1.0f / denomS : 0.0f;
            const float stopF = -vf * massF / dt * share;
            const float stopS = -vs * massS / dt * share;
            const float resistMax = std::max(0.0f, w.brakeTorque) / r + 0.015f * load;  // brake + rolling
            float ff = (b.kinematic ? 0.0f : w.motorTorque / r) + std::clamp(stopF, -resistMax, resistMax);
            float fs = stopS;
            const float gripF = std::max(0.0f, w.forwardFriction.stiffness) * load;
            const float gripS = std::max(0.0f, w.sidewaysFriction.stiffness) * load;
            const float a = gripF > 0 ? ff / gripF : (ff != 0 ? 1e3f : 0.0f);
            const float bs = gripS > 0 ? fs / gripS : (fs != 0 ? 1e3f : 0.0f);
            hit.forwardSlip = a;
            hit.sidewaysSlip = bs;
            // Friction ellipse: the tyre gives what it can, split the way it was asked for.
            const float demand = std::sqrt(a * a + bs * bs);
            if (demand > 1) {
                ff /= demand;
                fs /= demand;
            }
            force += fwd * ff + side * fs;
            omega = (v - body.getGravity() * dt).dot(fwd) / r;
        }
        w.hit_ = hit;
        w.angularVelocity_ = omega;
        w.rpm_ = omega * 60.0f / 6.2831853f;
        w.spinDegrees_ = std::fmod(w.spinDegrees_ + omega * dt * Mathf::Rad2Deg, 360.0f);
        if (b.kinematic) continue;
        const btVector3 at = point + up * w.forceAppPointDistance;
        body.applyForce(force, at - body.getCenterOfMassPosition());
        if (w.motorTorque != 0) body.activate(true);
    }
}

void PhysicsWorldImpl::WriteBack() {
    // Parents first, so a body under another body lands where Bullet put it.
    for (int depth = 0; depth <= maxDepth; ++depth)
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            if (!b.inWorld || b.depth != depth) continue;
            Rigidbody& rb = *b.rb;
            rb.velocity_ = FromBt(b.body->getLinearVelocity());
            rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
            if (b.kinematic) continue;
            const btTransform& T = b.body->getWorldTransform();
            const Quaternion q = FromBt(T.getRotation());
            Transform& t = rb.transform();
            t.SetPosition(FromBt(T.getOrigin()) - q * b.com);
            t.SetRotation(q);
            b.lastLocalPos = t.localPosition;
            b.lastLocalRot = t.localRotation;
            b.lastParent = t.parent();
        }
}

}  // namespace kh
