#pragma once
// A body moved by the physics world: mass, velocity, forces, constraints, kinematic switch.
// Colliders on its object and on child objects without a body of their own form its shape.
#include "platform/Component.h"
#include "platform/Math.h"

namespace kh {

struct PhysicsWorldImpl;

// Freeze bits in the engine's values; scripts combine them (2 + 8 + 16 = 26).
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
};

// How AddForce / AddTorque read their vector: Force (N, over the step), Acceleration (m/s²,
// mass ignored), Impulse (N·s, at once), VelocityChange (m/s, at once, mass ignored).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Units: metres, kilograms, seconds; angular velocity in radians per second.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;            // linear: v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    int constraints = RigidbodyConstraints::None;  // world axes

    // A kinematic body follows its Transform (or MovePosition) and pushes dynamic bodies.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& w);

    // Local to the object (rotated with it, not scaled). Until set it is the volume centre
    // of the body's solid colliders.
    Vector3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Velocity of a world point moving with the body, as of the last step.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Forces and impulses act in the next physics step; kinematic bodies ignore them.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre` towards the centre of mass, the centre lowered by
    // `upwardsModifier` for the direction; strength falls off linearly to 0 at `radius`
    // (radius 0: full strength everywhere). Nothing beyond the radius.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // For kinematic bodies: the pose to reach in the next step (it pushes what is in the way).
    void MovePosition(const Vector3& worldPosition);
    void MoveRotation(const Quaternion& worldRotation);

private:
    friend struct PhysicsWorldImpl;
    bool kinematic_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool velocitySet_ = false;
    bool angularVelocitySet_ = false;
    Vector3 centerOfMass_;
    bool centerOfMassSet_ = false;
    bool centerOfMassChanged_ = false;
    // Accumulated until the next step.
    Vector3 force_, impulse_, torque_, angularImpulse_, angularAcceleration_, angularVelocityChange_;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;
    Quaternion moveRotation_;
};

}  // namespace kh
