#include <vector>

#include "PhysicsTestKit.h"

namespace kh {
namespace {

using test::kStep;
using test::PhysicsScene;

// Reads, while it is torn down, which body each watched collider says it moves with.
struct AttachmentReader : Script {
    std::vector<Collider*> watched;
    std::vector<Rigidbody*>* seen = nullptr;
    void OnDestroy() override {
        for (Collider* c : watched) seen->push_back(c->attachedRigidbody());
    }
};

using PhysicsRemoval = PhysicsScene;

// A body destroyed on its own leaves its colliders (its object's and a child's, a solid part and
// a trigger) at once: a hook run later in the same teardown finds no body on them, before any
// sync has looked again.
TEST_F(PhysicsRemoval, ABodysCollidersLetGoOfItAsSoonAsItIsGone) {
    Ground();
    GameObject& cart = Box("Cart", {0, 0.5f, 0});
    GameObject& zone = GameObject::Create("Zone", &cart.transform());
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    auto& part = *cart.GetComponent<BoxCollider>();
    engine.Step(kStep);
    Steps(5);
    ASSERT_EQ(part.attachedRigidbody(), cart.GetComponent<Rigidbody>());
    ASSERT_EQ(trigger.attachedRigidbody(), cart.GetComponent<Rigidbody>());

    // In one frame: the body goes, then one object (whose teardown purges the body), then one
    // whose hook looks at the colliders.
    GameObject& first = GameObject::Create("First");
    GameObject& second = GameObject::Create("Second");
    std::vector<Rigidbody*> seen;
    auto& reader = second.AddComponent<AttachmentReader>();
    reader.watched = {&part, &trigger};
    reader.seen = &seen;
    GameObject::Destroy(*cart.GetComponent<Rigidbody>());
    GameObject::Destroy(first);
    GameObject::Destroy(second);
    engine.Step(kStep);
    EXPECT_EQ(seen, (std::vector<Rigidbody*>{nullptr, nullptr}));
    EXPECT_EQ(part.attachedRigidbody(), nullptr);
    EXPECT_EQ(trigger.attachedRigidbody(), nullptr);
}

}  // namespace
}  // namespace kh
