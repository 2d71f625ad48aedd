/*
 * Checks how frame time turns into physics steps, delayed calls and coroutine waits, using StepFor
 * to run many short frames and Time::SetTimeScale to separate scaled from real time. Scripts count
 * or trace what fired, and the tests compare that with the time that has passed. Time is reached
 * through static functions, yet the expected values, such as a frame count of 20, assume that each
 * Engine begins with fresh clocks.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace kh {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// deltaSeen shows that Time::deltaTime() inside FixedUpdate gives the step length, 0.02 s, and not
// the length of the frame around it.
struct StepCounter : Script {
    int steps = 0;
    float deltaSeen = 0;
    void FixedUpdate() override {
        ++steps;
        deltaSeen = Time::deltaTime();
    }
};

TEST(EngineTime, PhysicsStepsComeFromAccumulatedScaledTime) {
    Engine engine;
    auto& c = GameObject::Create("c").AddComponent<StepCounter>();
    engine.StepFor(1.0, kFrame);  // 60 frames of 1/60 s at the 0.02 s step
    // The tolerance of one allows for rounding: sixty additions of 1/60 can end just short of the
    // fiftieth step.
    EXPECT_NEAR(c.steps, 50, 1);
    EXPECT_FLOAT_EQ(c.deltaSeen, 0.02f);

    Time::SetTimeScale(0.001f);
    int before = c.steps;
    engine.StepFor(10.0, kFrame);  // 10 real seconds are 0.01 scaled seconds: no full step
    EXPECT_EQ(c.steps, before);
    // One frame adds only about 0.000017 scaled seconds, so a step can come about only if the
    // remainder is carried from frame to frame and across the two StepFor calls.
    engine.StepFor(30.0, kFrame);  // 0.04 scaled seconds in all: two steps at most
    EXPECT_GE(c.steps - before, 1);
    EXPECT_LE(c.steps - before, 2);

    Time::SetTimeScale(2.0f);
    before = c.steps;
    engine.StepFor(1.0, kFrame);
    // One real second at scale 2 is 2 scaled seconds, and 2 / 0.02 = 100 steps.
    EXPECT_NEAR(c.steps - before, 100, 1);
}

TEST(EngineTime, ScaledAndRealClocksAdvanceSeparately) {
    Engine engine;
    Time::SetTimeScale(0.5f);
    engine.StepFor(2.0, 0.1);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_EQ(Time::frameCount(), 20);
    // The cut applies to the frame's delta, which becomes 1/3 s, but not to the real-time clock,
    // which moves on by the full stall: 2 + 5 = 7.
    engine.Step(5.0);  // a stall: the frame is cut to the longest frame allowed
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 7.0, 1e-6);
}

// The strings are the keys that IsInvoking and CancelInvoke look up later. Both timers are set in
// Awake, before the first frame.
struct Delayer : Script {
    int fired = 0;
    int repeats = 0;
    void Awake() override {
        Invoke("Fire", 1.0f, [this] { ++fired; });
        InvokeRepeating("Tick", 0.5f, 0.5f, [this] { ++repeats; });
    }
};

// By 0.9 s Tick has run once, at 0.5; by 1.1 s Fire has run and Tick has run again, at 1.0. Five
// seconds at scale 0.001 add just 0.005 s, well short of the next Tick at 1.5.
TEST(EngineTime, DelayedCallsRunInScaledTimeAndSurviveDeactivation) {
    Engine engine;
    GameObject& o = GameObject::Create("d");
    auto& d = o.AddComponent<Delayer>();
    engine.StepFor(0.9, 0.05);
    EXPECT_EQ(d.fired, 0);
    EXPECT_TRUE(d.IsInvoking("Fire"));
    o.SetActive(false);
    engine.StepFor(0.2, 0.05);
    EXPECT_EQ(d.fired, 1) << "a delayed call goes on while its object is inactive";
    EXPECT_FALSE(d.IsInvoking("Fire"));
    EXPECT_EQ(d.repeats, 2);

    Time::SetTimeScale(0.001f);
    engine.StepFor(5.0, 0.05);
    EXPECT_EQ(d.repeats, 2) << "scaled time nearly stops";
    Time::SetTimeScale(1.0f);
    d.CancelInvoke("Tick");
    engine.StepFor(2.0, 0.05);
    EXPECT_EQ(d.repeats, 2);
}

TEST(EngineTime, DelayedCallsEndWhenTheObjectIsDestroyed) {
    // The counter lives outside the script so it can be read after the object is gone. The timer
    // is set in Start because the pointer is assigned only after AddComponent returns.
    struct Counting : Script {
        int* fired = nullptr;
        void Start() override { InvokeRepeating("Tick", 0.5f, 0.5f, [this] { ++*fired; }); }
    };
    int fired = 0;
    Engine engine;
    GameObject& o = GameObject::Create("d");
    o.AddComponent<Counting>().fired = &fired;
    engine.StepFor(1.1, 0.05);
    EXPECT_EQ(fired, 2);
    GameObject::Destroy(o);
    engine.Step(0.05);
    EXPECT_EQ(GameObject::Find("d"), nullptr);
    engine.StepFor(2.0, 0.05);
    EXPECT_EQ(fired, 2);
}

// Begins a new sequence on each activation. run is a local copy held by the coroutine, so its
// lines keep their own number even after runs has moved on.
struct Sequencer : Script {
    std::vector<std::string>* trace = nullptr;
    int runs = 0;
    void OnEnable() override { StartCoroutine(Run()); }
    Routine Run() {
        int run = ++runs;
        trace->push_back("start " + std::to_string(run));
        co_await WaitForSeconds{1.0f};
        trace->push_back("after 1s " + std::to_string(run));
        co_await NextFrame{};
        trace->push_back("next frame " + std::to_string(run));
        co_await WaitForSeconds{1.0f};
        trace->push_back("done " + std::to_string(run));
    }
};

TEST(EngineTime, SequencesEndOnDeactivationAndStartFreshOnReactivation) {
    std::vector<std::string> trace;
    Engine engine;
    GameObject* o = nullptr;
    // OnEnable runs the coroutine up to its first wait and writes to trace, so the pointer has to
    // be set before the script is enabled; Build gives that room.
    engine.Build([&] {
        o = &GameObject::Create("seq");
        o->AddComponent<Sequencer>().trace = &trace;
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"start 1"})) << "runs to its first wait at once";
    engine.StepFor(1.1, 0.05);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1], "after 1s 1");
    EXPECT_EQ(trace[2], "next frame 1");
    o->SetActive(false);
    // Three seconds would be enough for the second wait to finish, so the missing "done 1" shows
    // the sequence was ended and not merely paused. After reactivation, 2.5 s covers both waits
    // and the frame between them.
    engine.StepFor(3.0, 0.05);
    EXPECT_EQ(trace.size(), 3u) << "ended with deactivation";
    o->SetActive(true);
    engine.StepFor(2.5, 0.05);
    EXPECT_EQ(trace, (std::vector<std::string>{"start 1", "after 1s 1", "next frame 1", "start 2", "after 1s 2",
                                               "next frame 2", "done 2"}));
}

// stage tells which wait is over: 1 after the real-time one, 2 after the scaled one.
struct RealWaiter : Script {
    int stage = 0;
    void Start() override { StartCoroutine(Run()); }
    Routine Run() {
        co_await WaitForSecondsRealtime{1.0f};
        stage = 1;
        co_await WaitForSeconds{1.0f};
        stage = 2;
    }
};

TEST(EngineTime, RealTimeWaitsRunWhileTheTimeScaleIsZero) {
    Engine engine;
    auto& w = GameObject::Create("w").AddComponent<RealWaiter>();
    Time::SetTimeScale(0);
    engine.StepFor(1.1, 0.05);
    EXPECT_EQ(w.stage, 1);
    engine.StepFor(10.0, 0.05);
    EXPECT_EQ(w.stage, 1) << "a scaled wait does not move at scale 0";
    Time::SetTimeScale(1);
    engine.StepFor(1.1, 0.05);
    EXPECT_EQ(w.stage, 2);
}

struct Failing : Script {
    bool after = false;
    void Start() override { StartCoroutine(Run()); }
    Routine Run() {
        // Waiting a frame first makes the exception arise when the coroutine is resumed, not
        // inside Start, and the log line accordingly names the coroutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
        after = true;
    }
};

TEST(EngineTime, AnExceptionInASequenceEndsThatSequenceOnly) {
    LogCapture cap;
    Engine engine;
    auto& f = GameObject::Create("f").AddComponent<Failing>();
    auto& w = GameObject::Create("w").AddComponent<RealWaiter>();
    // Long enough for the other script's two waits of one second, so stage 2 shows its sequence
    // was unaffected.
    engine.StepFor(2.5, 0.05);
    EXPECT_FALSE(f.after);
    EXPECT_EQ(w.stage, 2);
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0], "Exception in Failing.coroutine on \"f\": boom");
}

TEST(EngineTime, StoppedSequenceDoesNotResumeAndInactiveObjectsCannotStartOne) {
    LogCapture cap;
    Engine engine;
    GameObject& o = GameObject::Create("w");
    auto& w = o.AddComponent<RealWaiter>();
    // One frame is needed so that Start has run and there is a waiting sequence to stop.
    engine.Step(0.05);
    w.StopAllCoroutines();
    engine.StepFor(3.0, 0.05);
    EXPECT_EQ(w.stage, 0);
    o.SetActive(false);
    // A return of 0 means no sequence was started. The single log line comes from this refusal, so
    // stopping the earlier sequence logged nothing.
    EXPECT_EQ(w.StartCoroutine(w.Run()), 0u);
    EXPECT_EQ(cap.Lines().size(), 1u);
}

}  // namespace
}  // namespace kh
