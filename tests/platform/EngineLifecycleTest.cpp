/*
 * Steps an Engine frame by frame and checks which script hooks have run, in what order and on
 * which objects. Scripts are created directly, inside engine.Build or by a scene callback; Step
 * then moves the frame on, and the result is read from a HookLog, a LogCapture or fields of the
 * script itself. A script added directly to an active object wakes inside AddComponent, so tests
 * that must set something up before Awake use Build or a Prefab. Scene switches and Destroy take
 * effect at the end of a frame, which is why many checks come in pairs around a Step. Manager and
 * Owner keep static handles that outlast a single test.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "SceneGuard.h"
#include "support/Probe.h"

namespace kh {
namespace {

using test::AddProbe;
using test::HookLog;
using test::SceneGuard;

constexpr double kFrame = 1.0 / 60.0;

// Publishes itself through a static Ref, so a test can ask after the object's destruction whether
// the handle still finds its target. The handle is filled in Awake and nothing here clears it by
// hand; it has to turn false by itself.
struct Manager : Script {
    static inline Ref<Manager> instance;
    void Awake() override { instance = this; }
};

// Marks its object as kept during Awake, so the mark is in place before a later scene switch can
// remove it. No hook changes loadsSeen; the test writes it to see whether a static value outlasts
// a load.
struct Owner : Script {
    static inline Ref<Owner> Instance;
    static inline int loadsSeen = 0;
    void Awake() override {
        Instance = this;
        GameObject::DontDestroyOnLoad(gameObject());
    }
};

// The hook order is recovered from positions in the log: the last wake line must come before the
// first Start line, and the last Start before the first Update.
TEST(EngineLifecycle, SceneLoadWakesEveryObjectBeforeAnyStartAndStartsBeforeUpdates) {
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    SceneGuard scenes;
    scenes.Register("LifecycleScene", [&] {
        for (const char* n : {"a", "b", "c"}) AddProbe(GameObject::Create(n), log);
    });
    SceneManager::LoadScene("LifecycleScene");
    engine.Step(kFrame);  // the switch happens at the end of this frame
    // Three objects with Awake and OnEnable each give 3 * 2 = 6 lines. A Start or Update in the
    // loading frame would raise the count.
    EXPECT_TRUE(log.lines.size() == 6u) << "only created/became-active hooks in the loading frame";
    engine.Step(kFrame);

    // The start values are the neutral ones for a maximum (-1) and a minimum (1 << 30). A kind of
    // line that never appears keeps its start value and would satisfy the comparisons, so the
    // count of b.Start further down is what proves that starts were seen.
    int lastWake = -1, firstStart = 1 << 30, lastStart = -1, firstUpdate = 1 << 30;
    for (int i = 0; i < static_cast<int>(log.lines.size()); ++i) {
        const auto& l = log.lines[static_cast<std::size_t>(i)];
        if (l.ends_with(".Awake") || l.ends_with(".OnEnable")) lastWake = i;
        // The comma joins both assignments under the one if: the first Start keeps the smallest
        // index, while lastStart is overwritten by each later one.
        if (l.ends_with(".Start")) firstStart = std::min(firstStart, i), lastStart = i;
        if (l.ends_with(".Update")) firstUpdate = std::min(firstUpdate, i);
    }
    EXPECT_LT(lastWake, firstStart);
    EXPECT_LT(lastStart, firstUpdate);
    // The two hooks of one object are adjacent: a is woken and enabled before the next object's
    // turn, rather than all Awakes running first and all OnEnables after.
    EXPECT_EQ(log.IndexOf("a.Awake") + 1, log.IndexOf("a.OnEnable"));
    EXPECT_EQ(log.Count("b.Start"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "LifecycleScene");
}

// The prefab's builder assigns designerValue after AddComponent has returned, so Awake has to be
// held back until the builder is done. An Awake run inside AddComponent would record 0, and one
// that never ran would leave -1; the expected 42 rules out both.
TEST(EngineLifecycle, BuilderValuesAreSetBeforeTheCreatedHook) {
    struct Reader : Script {
        int designerValue = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = designerValue; }
    };
    Engine engine;
    Prefab prefab("Truck", [](GameObject& root) { root.AddComponent<Reader>().designerValue = 42; });
    GameObject& copy = GameObject::Instantiate(prefab, {1, 2, 3}, Quaternion::identity());
    EXPECT_EQ(copy.name, "Truck(Clone)");
    const Reader* reader = copy.GetComponent<Reader>();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->seenInAwake, 42);
    EXPECT_EQ(copy.transform().position(), (Vector3{1, 2, 3}));
}

// An object switched off before its first wake stays silent and hidden from the find calls, and
// its hooks run inside the SetActive(true) call, with no Step needed.
TEST(EngineLifecycle, InactiveObjectsWakeOnlyWhenActivatedAndFindsSeeActiveOnly) {
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    GameObject* level = nullptr;
    // Build delays the wakes until the lambda returns, which gives SetActive(false) time to act
    // first. Outside Build, the probe on the active object would already have logged its Awake.
    engine.Build([&] {
        level = &GameObject::Create("level");
        level->tag = "Level";
        AddProbe(*level, log, false);
        AddProbe(GameObject::Create("child", &level->transform()), log, false);
        level->SetActive(false);
    });
    engine.Step(kFrame);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(GameObject::FindWithTag("Level"), nullptr);
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<test::Probe>(), nullptr);

    level->SetActive(true);
    // The parent comes before the child, and each object finishes Awake and OnEnable before the
    // next begins. The child's own flag was never touched; it follows its parent.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"level.Awake", "level.OnEnable", "child.Awake", "child.OnEnable"}));
    EXPECT_EQ(GameObject::FindWithTag("Level"), level);
    EXPECT_NE(GameObject::Find("child"), nullptr);
    EXPECT_EQ(GameObject::FindObjectsOfType<test::Probe>().size(), 2u);

    level->SetActive(false);
    EXPECT_EQ(log.Count("child.OnDisable"), 1);
    EXPECT_EQ(log.Count("level.Awake"), 1) << "created runs once";
}

TEST(EngineLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadMissing) {
    // Destroys its victim from within a frame and at once reads Manager::instance, so the victim
    // must be the object that carries the Manager. Clearing the pointer keeps a later Update from
    // using an object that is gone.
    struct Killer : Script {
        GameObject* victim = nullptr;
        bool sawVictimAfterDestroy = false;
        void Update() override {
            if (!victim) return;
            GameObject::Destroy(*victim);
            sawVictimAfterDestroy = static_cast<bool>(Manager::instance);
            victim = nullptr;
        }
    };
    Engine engine;
    GameObject& owner = GameObject::Create("manager");
    owner.AddComponent<Manager>();
    // One handle refers to the object and Manager::instance to a script on it; both have to read
    // as missing after the frame.
    Ref<GameObject> link(owner);
    auto& killer = GameObject::Create("killer").AddComponent<Killer>();
    killer.victim = &owner;
    ASSERT_TRUE(Manager::instance);
    engine.Step(kFrame);
    EXPECT_TRUE(killer.sawVictimAfterDestroy) << "still there until the frame ends";
    EXPECT_FALSE(Manager::instance);
    EXPECT_FALSE(link);
    // Going through a handle whose target is gone throws instead of reaching the dead script. The
    // cast only discards the unused result.
    EXPECT_THROW(static_cast<void>(Manager::instance->enabled()), MissingReferenceError);
}

TEST(EngineLifecycle, PlainLoadSwitchesAtEndOfFrameAndKeptObjectsAndStaticsSurvive) {
    // Records what the world looks like right after LoadScene returns, within the same Update. The
    // pointer is used unchecked, so it must be set before the first Step runs this hook.
    struct LoadOnUpdate : Script {
        bool* sceneStillOldAfterCall = nullptr;
        void Update() override {
            SceneManager::LoadScene("SceneB");
            *sceneStillOldAfterCall = SceneManager::GetActiveScene().name == "SceneA" && GameObject::Find("inA");
        }
    };
    bool stillOld = false;
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    SceneGuard scenes;
    scenes.Register("SceneA", [&] {
        GameObject::Create("owner").AddComponent<Owner>();
        AddProbe(GameObject::Create("inA"), log, false);
    });
    scenes.Register("SceneB", [&] { AddProbe(GameObject::Create("inB"), log, false); });
    SceneManager::LoadScene("SceneA");
    engine.Step(kFrame);
    // The raw address is kept so that the later comparison proves the same object survived, not
    // that a new Owner took its place.
    Owner* owner = Owner::Instance.get();
    ASSERT_NE(owner, nullptr);
    Owner::loadsSeen = 7;

    GameObject::Create("loader").AddComponent<LoadOnUpdate>().sceneStillOldAfterCall = &stillOld;
    engine.Step(kFrame);  // loader starts and requests the load; the switch ends this frame
    EXPECT_TRUE(stillOld);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SceneB");
    EXPECT_EQ(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);
    EXPECT_EQ(log.Count("inA.OnDestroy"), 1);
    EXPECT_EQ(Owner::Instance.get(), owner) << "kept object survives";
    EXPECT_EQ(Owner::loadsSeen, 7) << "statics persist";
}

// A background load must not be finished by the first Step, may never report falling progress, and
// creates its objects by the time isDone is true.
TEST(EngineLifecycle, BackgroundLoadCompletesOnALaterFrame) {
    Engine engine;
    SceneGuard scenes;
    scenes.Register("Slow", [] { GameObject::Create("slowThing"); });
    auto op = SceneManager::LoadSceneAsync("Slow");
    engine.Step(kFrame);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(GameObject::Find("slowThing"), nullptr);
    float lastProgress = op->progress;
    // Starts at 1 to count the Step already taken. The limit of 100 ends the loop if the load
    // never completes, and the isDone check then reports it.
    int frames = 1;
    while (!op->isDone && frames < 100) {
        engine.Step(kFrame);
        EXPECT_GE(op->progress, lastProgress);
        lastProgress = op->progress;
        ++frames;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_GT(frames, 1);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("slowThing"), nullptr);
}

// A failed load leaves the current objects alone and reports the missing name in exactly one line.
// The size is asserted first because the next check indexes that line.
TEST(EngineLifecycle, UnknownSceneIsLoggedAndLoadsNothing) {
    LogCapture cap;
    Engine engine;
    GameObject::Create("stays");
    SceneManager::LoadScene("NoSuchScene");
    engine.Step(kFrame);
    EXPECT_NE(GameObject::Find("stays"), nullptr);
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_NE(cap.Lines()[0].find("NoSuchScene"), std::string::npos);
}

// Probes created on both sides of the throwing script must keep getting their hooks, in the frame
// of the exception and in the next. Two frames give two log lines, so the thrower is not switched
// off after its first failure.
TEST(EngineLifecycle, AnExceptionInOneHookDoesNotStopTheOthers) {
    struct Thrower : Script {
        void Update() override { throw std::out_of_range("index past the end"); }
    };
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    LogCapture cap;
    Engine engine;
    AddProbe(GameObject::Create("before"), log);
    GameObject::Create("bad").AddComponent<Thrower>();
    AddProbe(GameObject::Create("after"), log);
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(log.Count("before.Update"), 2);
    EXPECT_EQ(log.Count("after.Update"), 2);
    EXPECT_EQ(log.Count("after.LateUpdate"), 2);
    ASSERT_EQ(cap.Lines().size(), 2u);
    // The message is built from the script's type, the hook, the object's name and the exception's
    // text.
    EXPECT_EQ(cap.Lines()[0], "Exception in Thrower.Update on \"bad\": index past the end");
}

TEST(EngineLifecycle, DisabledScriptGetsNoFrameHooksAndEnablingRunsOnEnable) {
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    test::Probe* probe = nullptr;
    engine.Build([&] { probe = &AddProbe(GameObject::Create("p"), log); });
    auto& p = *probe;
    // Build has already woken and enabled the probe, so OnEnable stands at 1 here and Start is
    // still pending. Enabling it again brings OnEnable to 2, while Start and Update both run for
    // the first time in the next frame.
    p.SetEnabled(false);
    EXPECT_EQ(log.Count("p.OnDisable"), 1);
    engine.Step(kFrame);
    EXPECT_EQ(log.Count("p.Update"), 0);
    EXPECT_EQ(log.Count("p.Start"), 0) << "Start waits until the script is enabled";
    p.SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_EQ(log.Count("p.OnEnable"), 2);
    EXPECT_EQ(log.Count("p.Start"), 1);
    EXPECT_EQ(log.Count("p.Update"), 1);
}

// Frames in which nothing could start skip the start queue: whatever makes a waiting script
// startable (enabled, or its object active again) must still start it on the next frame.
TEST(EngineLifecycle, AScriptWaitingToStartStartsOnceEnabledOrActiveAgainHoweverLongItWaited) {
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    GameObject *parked = nullptr, *holder = nullptr;
    test::Probe* off = nullptr;
    engine.Build([&] {
        holder = &GameObject::Create("holder");
        parked = &GameObject::Create("parked", &holder->transform());
        AddProbe(*parked, log);
        off = &AddProbe(GameObject::Create("off"), log);
    });
    // Only the parent is switched off, so parked becomes inactive without a change to its own
    // flag. This covers one way of being held back; disabling the script itself, below, covers the
    // other.
    holder->SetActive(false);  // woken and queued, then inactive before its first frame
    off->SetEnabled(false);
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_EQ(log.Count("parked.Start"), 0);
    EXPECT_EQ(log.Count("off.Start"), 0);
    holder->SetActive(true);
    engine.Step(kFrame);
    EXPECT_EQ(log.Count("parked.Start"), 1);
    EXPECT_EQ(log.Count("parked.Update"), 1);
    // With these frames off has waited 5 + 1 + 5 = 11 frames, and parked was started in between.
    // Serving one waiting script must not make the engine forget the other.
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    off->SetEnabled(true);
    engine.Step(kFrame);
    EXPECT_EQ(log.Count("off.Start"), 1);
    EXPECT_EQ(log.Count("off.Update"), 1);
    EXPECT_EQ(log.Count("parked.Start"), 1) << "started once";
}

// Compares four ways to supply a hook: a direct override, an override that also calls Script's
// version, one inherited from a middle class, and a private one. Calling up to Script must not
// change how often a hook runs.
TEST(EngineLifecycle, FrameHooksRunEveryFrameHoweverTheyAreOverridden) {
    struct Plain : Script {
        int updates = 0, lates = 0, steps = 0;
        void Update() override { ++updates; }
        void LateUpdate() override { ++lates; }
        void FixedUpdate() override { ++steps; }
    };
    struct CallsBase : Plain {
        void Update() override {
            Plain::Update();
            Script::Update();
        }
        void LateUpdate() override {
            Plain::LateUpdate();
            Script::LateUpdate();
        }
        void FixedUpdate() override {
            Plain::FixedUpdate();
            Script::FixedUpdate();
        }
    };
    struct Inherits : Plain {};
    // Access is checked against Script's declaration, so the private override is still reached
    // through the virtual call.
    struct Hidden : Script {
        int updates = 0;

    private:
        void Update() override { ++updates; }
    };
    Engine engine;
    auto& plain = GameObject::Create("plain").AddComponent<Plain>();
    auto& callsBase = GameObject::Create("callsBase").AddComponent<CallsBase>();
    auto& inherits = GameObject::Create("inherits").AddComponent<Inherits>();
    auto& hidden = GameObject::Create("hidden").AddComponent<Hidden>();
    // Three frames of 0.05 s make 0.15 s, or about seven physics steps of 0.02 s. That is why
    // steps is expected to exceed the three updates.
    for (int i = 0; i < 3; ++i) engine.Step(0.05);
    ASSERT_EQ(plain.updates, 3);
    ASSERT_GT(plain.steps, 3);
    // Both pointers are cast to one type because a braced list in a range-for needs a single
    // element type.
    for (const Plain* s : {static_cast<const Plain*>(&callsBase), static_cast<const Plain*>(&inherits)}) {
        EXPECT_EQ(s->updates, plain.updates) << s->gameObject().name;
        EXPECT_EQ(s->lates, plain.lates) << s->gameObject().name;
        EXPECT_EQ(s->steps, plain.steps) << s->gameObject().name;
    }
    EXPECT_EQ(hidden.updates, 3);
}

// No Step is taken, so the script is awake but not yet started when the pause and quit hooks reach
// it.
TEST(EngineLifecycle, PauseAndQuitReachEveryAwakeScript) {
    HookLog log;  // outlives the engine, whose teardown still runs hooks
    Engine engine;
    AddProbe(GameObject::Create("a"), log, false);
    engine.SendApplicationPause(true);
    engine.Quit();
    EXPECT_EQ(log.Count("a.Pause"), 1);
    EXPECT_EQ(log.Count("a.Quit"), 1);
    EXPECT_TRUE(engine.app().quitRequested);
}

}  // namespace
}  // namespace kh
