#pragma once
// A wheel on a child object of a vehicle body: a ray-cast suspension with tyre friction that
// pushes the body each physics step. The object's position is the top of the suspension; the
// wheel hangs along the object's down axis. Radius and travel are in world units.
#include <algorithm>

#include "platform/Collider.h"
#include "platform/Math.h"

namespace kh {

struct PhysicsWorldImpl;

// Suspension spring: stiffness N/m, damper N·s/m, rest point 0 (extended) to 1 (compressed).
struct JointSpring {
    float spring = 35000;
    float damper = 4500;
    float targetPosition = 0.5f;
};

// Tyre grip: friction coefficient multiplier along one direction.
struct WheelFrictionCurve {
    float stiffness = 1;
};

// A tyre grips with its whole stiffness on ground whose surface friction is kFullGripFriction
// or more (dirt, a road); on slicker ground (packed snow, ice, a wet bed) with that share of it.
inline constexpr float kFullGripFriction = 0.8f;
inline float SurfaceGrip(float friction) { return std::clamp(friction / kFullGripFriction, 0.0f, 1.0f); }

// The wheel's ground contact in the last physics step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // demanded / available grip along the tyre; above 1 it spins or locks
    float sidewaysSlip = 0;  // same, across the tyre
    Collider* collider = nullptr;
};

class WheelCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    JointSpring suspensionSpring;
    float mass = 20;
    float wheelDampingRate = 0.25f;
    float forceAppPointDistance = 0;  // above the contact point, along the suspension
    float motorTorque = 0;            // N·m, positive drives forward
    float brakeTorque = 0;            // N·m, never negative
    float steerAngle = 0;             // degrees about the suspension axis
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    bool isGrounded() const { return grounded_; }
    // False (hit untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    float rpm() const { return rpm_; }
    // Where the wheel mesh goes: on the suspension, steered and spun.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

private:
    friend struct PhysicsWorldImpl;
    bool grounded_ = false;
    WheelHit hit_;
    float rpm_ = 0;
    float angularVelocity_ = 0;  // rad/s
    float spinDegrees_ = 0;
    float compression_ = 0;      // 0 extended .. suspensionDistance compressed
    bool simulated_ = false;
};

}  // namespace kh
