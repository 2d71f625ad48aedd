// Hooks that change the world (add components, create or destroy objects) while the engine is
// walking the objects or components that run them. Run under ASan: the faults these guard
// against are reads of freed memory that a plain build may survive.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "SceneGuard.h"
#include "platform/Engine.h"

namespace kh {
namespace {

using test::SceneGuard;

constexpr double kFrame = 1.0 / 60.0;

// What a case's hook changes; counted so a test can tell what is still alive and whether
// every one that woke was also destroyed.
struct Spawned : Script {
    static inline int live = 0;
    static inline int awakeLive = 0;
    Spawned() { ++live; }
    ~Spawned() override { --live; }
    void Awake() override { ++awakeLive; }
    void Update() override {}
    void OnDestroy() override { --awakeLive; }
};

// A second script beside the meddler, so the component list is full when the meddler adds one.
struct Bystander : Script {
    void Update() override {}
};

// The scene: `first` and `keeper` roots, `parent` with the children `host` and `sibling`,
// and `other`. Roots leave a scene in creation order: first, parent, other.
struct World {
    GameObject* first = nullptr;
    GameObject* parent = nullptr;
    GameObject* host = nullptr;
    GameObject* sibling = nullptr;
    GameObject* other = nullptr;
    GameObject* keeper = nullptr;
};

enum class Hook { Awake, OnDisable, OnDestroy };
enum class Trigger { Activate, Deactivate, SceneSwitch, Shutdown };
using Action = void (*)(Script& self, World& w);

struct Meddler : Script {
    static inline int acted = 0;
    Hook hook = Hook::Awake;
    Action action = nullptr;
    World* world = nullptr;
    bool done = false;
    void Awake() override { Act(Hook::Awake); }
    void OnDisable() override { Act(Hook::OnDisable); }
    void OnDestroy() override { Act(Hook::OnDestroy); }
    void Act(Hook h) {
        if (h != hook || done) return;
        done = true;
        ++acted;
        action(*this, *world);
    }
};

struct Case {
    const char* name;
    Trigger trigger;
    Hook hook;
    Action action;
    int survivors;  // Spawned scripts alive after the trigger (the kept one survives a switch)
};

void AddToSelf(Script& self, World&) { self.gameObject().AddComponent<Spawned>(); }
void CreateChildOfSelf(Script& self, World&) {
    GameObject::Create("spawned", &self.transform()).AddComponent<Spawned>();
}
void CreateSibling(Script&, World& w) {
    GameObject::Create("spawned", &w.parent->transform()).AddComponent<Spawned>();
}
void CreateRoot(Script&, World&) { GameObject::Create("spawned").AddComponent<Spawned>(); }
void DestroyKeeper(Script&, World& w) { GameObject::Destroy(*w.keeper); }
void DestroyOthersScript(Script&, World& w) { GameObject::Destroy(*w.other->GetComponent<Spawned>()); }
void AddToFirst(Script&, World& w) { w.first->AddComponent<Spawned>(); }
void MoveSiblingOut(Script&, World& w) { w.sibling->transform().SetParent(nullptr); }

const Case kCases[] = {
    {"AwakeAddsAComponentWhileItsObjectActivates", Trigger::Activate, Hook::Awake, AddToSelf, 4},
    {"OnDisableAddsAComponentWhileItsObjectDeactivates", Trigger::Deactivate, Hook::OnDisable, AddToSelf, 4},
    {"OnDestroyAddsAComponentToItsObjectInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, AddToSelf, 1},
    {"OnDestroyCreatesAChildOfItsObjectInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, CreateChildOfSelf, 1},
    {"OnDestroyCreatesASiblingInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, CreateSibling, 1},
    {"OnDestroyDestroysAKeptObjectInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, DestroyKeeper, 0},
    {"OnDestroyDestroysAScriptOfALaterObjectInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy,
     DestroyOthersScript, 1},
    {"OnDestroyAddsAComponentToATornDownObjectInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, AddToFirst, 1},
    {"OnDestroyMovesADestroyedSiblingOutInSceneTeardown", Trigger::SceneSwitch, Hook::OnDestroy, MoveSiblingOut, 1},
    {"OnDestroyAddsAComponentToItsObjectAtShutdown", Trigger::Shutdown, Hook::OnDestroy, AddToSelf, 0},
    {"OnDestroyCreatesAnObjectAtShutdown", Trigger::Shutdown, Hook::OnDestroy, CreateRoot, 0},
};

// Printed by name, so test listings show no bytes of the case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EngineHookSafety : public testing::TestWithParam<Case> {};

// Every object left is whole: its parent chain and its components' owners are alive.
void ExpectWhole(const Engine& engine) {
    for (const auto& o : engine.objects()) {
        EXPECT_FALSE(o->transform().root().gameObject().name.empty());
        for (const auto& c : o->components()) EXPECT_EQ(&c->gameObject(), o.get());
    }
}

TEST_P(EngineHookSafety, TheEngineWalksOnSafely) {
    const Case& c = GetParam();
    Spawned::live = Spawned::awakeLive = Meddler::acted = 0;
    {
        Engine engine;
        SceneGuard scenes;
        World w;
        scenes.Register("HookSafetyA", [&] {
            w.first = &GameObject::Create("first");
            w.first->AddComponent<Bystander>();
            w.keeper = &GameObject::Create("keeper");
            w.keeper->AddComponent<Spawned>();
            GameObject::DontDestroyOnLoad(*w.keeper);
            w.parent = &GameObject::Create("parent");
            w.host = &GameObject::Create("host", &w.parent->transform());
            auto& m = w.host->AddComponent<Meddler>();
            m.hook = c.hook;
            m.action = c.action;
            m.world = &w;
            w.host->AddComponent<Bystander>();
            w.sibling = &GameObject::Create("sibling", &w.parent->transform());
            w.sibling->AddComponent<Spawned>();
            w.other = &GameObject::Create("other");
            w.other->AddComponent<Spawned>();
            if (c.trigger == Trigger::Activate) w.parent->SetActive(false);
        });
        scenes.Register("HookSafetyB", [] {});
        SceneManager::LoadScene("HookSafetyA");
        engine.Step(kFrame);
        ASSERT_EQ(Spawned::live, 3);

        switch (c.trigger) {
            case Trigger::Activate: w.parent->SetActive(true); break;
            case Trigger::Deactivate: w.parent->SetActive(false); break;
            case Trigger::SceneSwitch: SceneManager::LoadScene("HookSafetyB"); break;
            case Trigger::Shutdown:
                // A full object list, so an object created during shutdown moves it.
                while (engine.objects().size() < engine.objects().capacity()) GameObject::Create("filler");
                break;
        }
        if (c.trigger != Trigger::Shutdown) {
            engine.Step(kFrame);
            engine.Step(kFrame);
            EXPECT_EQ(Spawned::live, c.survivors);
            ExpectWhole(engine);
        }
    }
    EXPECT_EQ(Meddler::acted, 1);
    EXPECT_EQ(Spawned::live, 0) << "freed with the engine";
    EXPECT_EQ(Spawned::awakeLive, 0) << "every script that woke was destroyed";
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineHookSafety, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kh
