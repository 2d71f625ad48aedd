#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"

namespace kh {
namespace {

using test::PhysicsScene;

// The shortcuts trust the change counters; a change they are not told of is what the checking
// mode is there to catch. These write past the counters on purpose (as a fault in the counting
// would), and the checking mode stops at the step that shortcut would get it wrong.
class PhysicsCheck : public PhysicsScene {
protected:
    template <class T>
    static T& Unwatched(const T* value) {
        return *const_cast<T*>(value);  // NOLINT(cppcoreguidelines-pro-type-const-cast): a fault, on purpose
    }
    bool Hits(const Vector3& from) {
        RaycastHit hit;
        return Physics::Raycast(from, {0, -1, 0}, hit);
    }
};

TEST_F(PhysicsCheck, AColliderChangedUnseenStopsTheQuietSync) {
    GameObject& wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(3);
    Unwatched(wall.GetComponent<BoxCollider>()->size.operator->()) = {4, 1, 4};
    world->SetChecking(false);
    Steps(1);
    EXPECT_FALSE(Hits({1.5f, 5, 0})) << "the quiet sync alone keeps the old box";
    world->SetChecking(true);
    EXPECT_DEATH(Steps(1), "physics check: the quiet sync differs from the full path on \"Wall\"");
}

TEST_F(PhysicsCheck, AParentMovedUnseenStopsTheRestingBodyLeftUnplaced) {
    Ground();
    GameObject& shelf = GameObject::Create("Shelf");
    GameObject& crate = Box("Crate", {0, 0.5f, 0});
    crate.transform().SetParent(&shelf.transform(), true);
    Steps(200);  // at rest: placed no more
    Unwatched(shelf.transform().localPosition.operator->()) = {5, 0, 0};
    world->SetChecking(true);
    EXPECT_DEATH(Steps(1), "physics check: a resting body left unplaced differs from the full path on \"Crate\"");
}

}  // namespace
}  // namespace kh
