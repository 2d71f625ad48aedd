#pragma once
// The engine stand-in: owns the objects, runs the frame loop in one fixed order, keeps time,
// delayed calls, timed sequences, scene loads and the application services.
//
// Frame order (RunFrame):
//   1. time: real delta from the clock, scaled by the time scale
//   2. first-frame hooks of scripts that have not started
//   3. physics steps from accumulated scaled time: scripts' physics hook, simulation, contacts
//      (first-frame hooks again for scripts created in a step)
//   4. first-frame hooks, then each-frame hooks
//   5. main-thread work posted from other threads
//   6. delayed calls and timed sequences that are due
//   7. after-frame hooks
//   8. deferred destruction, then a pending scene switch
// Anything added during a pass takes part from the next pass on. Hooks may create, destroy,
// (de)activate objects and add components anywhere, teardown and shutdown included.
//
// The frame is in Engine.cpp, object life in EngineObjects.cpp, scheduling (delayed calls,
// sequences, posted work) in EngineScheduling.cpp.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AnalyticsService.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/Script.h"
#include "platform/Time.h"
#include "platform/audio/SoundRegistry.h"

namespace kh {

// The seam for a physics world; the engine steps it after the scripts' physics hooks.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    // Advances the simulation one fixed step and delivers that step's contacts.
    virtual void Simulate(float fixedDeltaTime) = 0;
    // A component was attached to an object (colliders and bodies register here).
    virtual void ComponentAdded(Component& c) { (void)c; }
    // An object is about to be freed: drop every body and contact that refers to it.
    virtual void Forget(GameObject& obj) { (void)obj; }
    // The old scene is gone and the next one is about to be built.
    virtual void SceneSwitched() {}
};

class Engine {
public:
    // Without a clock the engine runs on a ManualClock that Step() advances.
    explicit Engine(std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's game; throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* CurrentOrNull();

    void RunFrame();
    // Advances the manual clock by `dt` seconds and runs one frame.
    void Step(double dt);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void StepFor(double seconds, double dt = 1.0 / 60.0);
    ManualClock* manualClock() const { return manual_; }

    TimeState& time() { return time_; }
    // Everything the frames' time is made of, between two frames: a replay puts it back to
    // where its recording started, so that every later frame's times come out bit for bit.
    struct FrameClock {
        TimeState time;
        double startReal = 0, lastReal = 0, physicsAccumulator = 0, clockNow = 0;
    };
    FrameClock SaveFrameClock() const;
    // Only on the manual clock (std::logic_error otherwise).
    void RestoreFrameClock(const FrameClock& c);
    ApplicationState& app() { return app_; }
    InputState& input() { return input_; }
    AnalyticsService& analytics() { return analytics_; }
    RandomSource& random() { return random_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    audio::SoundRegistry& sounds() { return sounds_; }
    void SetPhysics(std::unique_ptr<PhysicsSystem> physics);
    PhysicsSystem* physics() const { return physics_.get(); }
    const Scene& activeScene() const { return activeScene_; }

    // Objects created inside `build` wake (created, became-active hooks) only after it
    // returns, so designer links set in the builder are in place when scripts wake.
    template <class F>
    void Build(F&& build) {
        ++buildDepth_;
        try {
            build();
        } catch (...) {
            --buildDepth_;
            ReportException(nullptr, "scene build");
            if (buildDepth_ == 0) WakePending();
            return;
        }
        if (--buildDepth_ == 0) WakePending();
    }

    // Contact hooks for the physics layer: to the scripts on `target`, if it is active.
    void SendTriggerEnter(GameObject& target, Collider& other);
    void SendTriggerStay(GameObject& target, Collider& other);
    void SendTriggerExit(GameObject& target, Collider& other);
    void SendCollisionEnter(GameObject& target, const Collision& collision);
    void SendApplicationPause(bool paused);
    // Runs every script's quit hook and marks the app as quitting.
    void Quit();
    // Tears every object down (their disable and destroy hooks run) and frees it, as the
    // destructor does; for an owner whose services those hooks reach and that must go before
    // the engine itself (the ad SDK).
    void Shutdown();

    // Calls `f` and contains what it throws: logged with `what`, the frame goes on.
    template <class F>
    void Guard(const Script* s, std::string_view what, F&& f) {
        try {
            f();
        } catch (...) {
            ReportException(s, what);
        }
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t scriptCount() const { return scripts_.size(); }

private:
    friend class GameObject;
    friend class Script;
    friend class SceneManager;
    friend class Transform;

    struct Delayed {
        Script* owner;
        std::string name;
        double due;
        double rate;  // > 0 repeats
        std::function<void()> call;
        bool dead;
    };
    struct Running {
        Script* owner;
        Routine::Handle handle;
        RoutineId id;
        bool dead;
    };
    struct DelayedDestroy {
        Ref<GameObject> target;
        double due;
    };

    // The frame (Engine.cpp).
    void AdvanceTime();
    void RunStarts();
    // What the first-frame pass depends on: see startChanges_.
    struct StartsSeen {
        std::uint64_t changes, activation;
        bool operator==(const StartsSeen&) const = default;
    };
    void StartQueued(const StartsSeen& seen);
    void PhysicsSteps();
    template <class Hook>
    void ScriptPass(std::vector<Script*>& list, std::string_view what, Hook hook);
    static void RefreshRunnable(Script& s);
    void EndOfFrame();
    template <class F>
    void SendToScripts(GameObject& target, std::string_view what, F&& f);
    void ReportException(const Script* s, std::string_view what);

    // Object life (EngineObjects.cpp): create, wake, activate, destroy, tear down, scenes.
    GameObject& NewObject(std::string name, Transform* parent);
    void Attached(GameObject& obj, Component& c);
    void WakeScript(Script& s);
    void WakePending();
    void ActivationChanged(GameObject& root);
    void CollectActivation(GameObject& o);
    void ScriptEnabledChanged(Script& s);
    void ScheduleDestroy(GameObject& obj);
    void ScheduleDestroy(Component& c);
    void RunDelayedDestroys();
    void FreeDestroyed();
    void FreeTornDown();
    void TearDown(GameObject& obj);
    void TearDownScript(Script& s);
    void TearDownAll();
    static bool ParentTornDown(const GameObject& o);
    void ForgetScript(Script& s);
    void CompactLists();
    // The script lists in the order of Script::listed_.
    std::array<std::vector<Script*>*, Script::kLists> ScriptLists() {
        return {&scripts_, &updateList_, &lateUpdateList_, &fixedUpdateList_};
    }
    void RequestLoad(const std::string& name);
    std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
    void AdvanceLoads();
    void SwitchScene(const std::string& name);

    // Scheduling (EngineScheduling.cpp): delayed calls, timed sequences, posted work.
    void RunPosted();
    void RunDelayed();
    void RunRoutines();
    void Resume(std::size_t index);
    void AddDelayed(Script& s, std::string name, double delay, double rate, std::function<void()> call);
    void CancelDelayed(const Script& s, std::string_view name, bool all);
    bool HasDelayed(const Script& s, std::string_view name) const;
    RoutineId AddRoutine(Script& s, Routine r);
    void StopRoutine(const Script& s, RoutineId id, bool all);
    void CompactSchedule();
    void DropSchedule();

    std::unique_ptr<Clock> clock_;
    ManualClock* manual_ = nullptr;
    double startReal_ = 0;
    double lastReal_ = 0;
    double physicsAccumulator_ = 0;
    TimeState time_;
    ApplicationState app_;
    InputState input_;
    AnalyticsService analytics_;
    RandomSource random_;
    Dispatcher dispatcher_;
    std::unique_ptr<PhysicsSystem> physics_;
    audio::SoundRegistry sounds_;  // before the objects: their sources leave it as they go

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Script*> scripts_;  // registration order; nullptr once torn down
    // Scripts whose class overrides each frame hook, in registration order.
    std::vector<Script*> updateList_;
    std::vector<Script*> lateUpdateList_;
    std::vector<Script*> fixedUpdateList_;
    std::vector<Script*> startQueue_;
    // Scripts queued for their first-frame hook or enabled or disabled so far, and what that
    // count and the activation epoch were at the last first-frame pass that started nothing.
    std::uint64_t startChanges_ = 0;
    std::optional<StartsSeen> startsIdle_;
    // Objects whose activation changed, as a stack: the hooks run for them may change more.
    std::vector<GameObject*> activationChanged_;
    std::vector<Script*> pendingWake_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Delayed> delayed_;
    std::vector<Running> routines_;
    RoutineId nextRoutineId_ = 1;
    int buildDepth_ = 0;
    bool needsCompaction_ = false;

    Scene activeScene_;
    int sceneCounter_ = 0;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;

    Engine* previous_ = nullptr;
};

}  // namespace kh
