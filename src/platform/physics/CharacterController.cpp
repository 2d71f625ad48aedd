#include "platform/physics/CharacterController.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace kh {

int CharacterController::Move(const Vector3& motion) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) return world->MoveCharacter(*this, motion);
    // Without a physics world nothing can be in the way.
    transform().Translate(motion);
    flags_ = CollisionFlags::None;
    return flags_;
}

}  // namespace kh
