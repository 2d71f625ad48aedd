/*
 * Buffers what callers ask of a body and leaves the motion itself to the physics step. Force calls
 * sort their vector by mode into accumulators, while the setters for velocity, centre of mass and
 * target pose store a value and raise a flag beside it. Point velocity, off-centre forces and
 * explosions all measure from worldCenterOfMass(), so they depend on the object's current
 * transform.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/GameObject.h"

namespace kh {

void Rigidbody::SetKinematic(bool kinematic) { kinematic_ = kinematic; }

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    velocitySet_ = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    angularVelocitySet_ = true;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    centerOfMassChanged_ = true;
}

// The old local value stays in centerOfMass_, so worldCenterOfMass() goes on using it until that
// field is written again.
void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    centerOfMassChanged_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass_;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        // Mass is read at the call, so changing it later does not rescale what has already
        // accumulated.
        case ForceMode::Acceleration: force_ += force * mass; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: impulse_ += force * mass; break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    AddForce(force, mode);
    const Vector3 torque = Vector3::Cross(worldPoint - worldCenterOfMass(), force);
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        case ForceMode::Acceleration: torque_ += torque * mass; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularImpulse_ += torque * mass; break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: torque_ += torque; break;
        // Kept apart from torque_ because no inertia is applied here, whereas AddForce can turn an
        // acceleration into a force with mass alone.
        case ForceMode::Acceleration: angularAcceleration_ += torque; break;
        case ForceMode::Impulse: angularImpulse_ += torque; break;
        case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vector3 com = worldCenterOfMass();
    const float distance = Vector3::Distance(com, centre);
    if (radius > 0 && distance > radius) return;
    // Distance is to the true centre, not the lowered one: force 500 at 4 m with radius 10 gives
    // 500 * 0.6 = 300.
    const float falloff = radius > 0 ? 1.0f - distance / radius : 1.0f;
    Vector3 from = centre;
    from.y -= upwardsModifier;
    Vector3 dir = (com - from).normalized();
    // A centre of mass exactly on the lowered centre gives no direction, so the push goes up.
    if (dir.sqrMagnitude() == 0) dir = Vector3::up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::MovePosition(const Vector3& worldPosition) {
    movePosition_ = worldPosition;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& worldRotation) {
    moveRotation_ = worldRotation.normalized();
    hasMoveRotation_ = true;
}

}  // namespace kh
