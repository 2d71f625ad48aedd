#pragma once
// The engine's physics system over Bullet: Engine::SetPhysics(std::make_unique<PhysicsWorld>()).
//
// Each Simulate(dt), in this order: objects and colliders that changed are pushed into Bullet
// (kinematic and static poses, moved bodies, new or removed colliders), queued forces are
// applied, wheels cast their suspensions, Bullet takes exactly one step of dt, dynamic bodies'
// poses are written back to their Transforms, then the step's contacts are delivered.
//
// Contact rules:
// - A collider takes part while its object is active in the hierarchy and it is enabled.
// - Trigger hooks fire for a pair where at least one side is a trigger and at least one side
//   moves with a rigid body (kinematic or not) or is a character controller. Wheels touch
//   triggers only. Solid pairs report collision enter when at least one side is a dynamic body.
// - Enter in the first step a pair touches, stay in each later step, exit in the first step it
//   no longer does. A side that is deactivated, disabled or removed from its body ends its
//   pairs: the other side gets the exit in the next step. A side that is destroyed ends them at
//   once: the surviving side gets the exit while the destroyed collider still exists.
// - Each hook goes to the scripts on the collider's object and on its rigid body's object,
//   once per object. Hooks run after the step, never inside Bullet.
#include <memory>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace kh {

class CharacterController;
struct PhysicsWorldImpl;
struct RaycastHit;

class PhysicsWorld final : public PhysicsSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or nullptr.
    static PhysicsWorld* Current();

    void Simulate(float fixedDeltaTime) override;
    void ComponentAdded(Component& c) override;
    void Forget(GameObject& obj) override;
    // Each scene starts in a world of its own when nothing physical outlived the last one:
    // what Bullet and our caches kept from earlier scenes (tree shapes, pair order) would
    // otherwise make a run play differently after other runs than in a fresh process.
    void SceneSwitched() override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    // Riders (on by default): a loose body come to rest on a vehicle moves with it outside the
    // solver until the forces on it would move it (PhysicsRiders.cpp). Off, every body stays in
    // the full solve and any riding now is handed back to it.
    void SetRiding(bool on);
    bool riding() const;
    int riders() const;  // bodies riding now
    // The checking mode: beside each shortcut (the quiet sync, the resting body left unplaced, the
    // sleeping body in a trigger left untested, the riders' lanes math) its full path runs too, and
    // the first difference ends the process with what differed. On in builds configured with
    // KH_CHECK_PHYSICS (the asan preset), or where KRAVENHOLT_CHECK_PHYSICS is 1; 0 turns it off.
    void SetChecking(bool on);
    bool checking() const;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, bool hitTriggers,
                 RaycastHit& hit);
    int MoveCharacter(CharacterController& controller, const Vector3& motion);

private:
    void RegisterLiving();
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace kh
