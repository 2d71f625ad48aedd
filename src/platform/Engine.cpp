// The engine's frame: time, the passes in their order, and hook delivery. Object life is in
// EngineObjects.cpp, delayed calls, sequences and posted work in EngineScheduling.cpp.
#include "platform/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Log.h"

namespace kh {

namespace {
thread_local Engine* g_current = nullptr;
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (!clock_) {
        auto manual = std::make_unique<ManualClock>();
        manual_ = manual.get();
        clock_ = std::move(manual);
    }
    startReal_ = lastReal_ = clock_->Now();
    previous_ = g_current;
    g_current = this;
    activeScene_ = {0, ""};
    objects_.reserve(256);
    scripts_.reserve(256);
}

Engine::~Engine() {
    // Tear down while still current, so hooks that reach the engine find this one.
    Shutdown();
    g_current = previous_;
}

void Engine::Shutdown() {
    TearDownAll();
    DropSchedule();
    objects_.clear();
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::SetPhysics(std::unique_ptr<PhysicsSystem> physics) { physics_ = std::move(physics); }

void Engine::ReportException(const Script* s, std::string_view what) {
    std::string message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown exception";
    }
    if (s)
        Log::Format("Exception in {}.{} on \"{}\": {}", s->TypeName(), what, s->gameObject().name, message);
    else
        Log::Format("Exception in {}: {}", what, message);
}

// ---- the frame --------------------------------------------------------------------------

void Engine::Step(double dt) {
    if (!manual_) throw std::logic_error("Step() needs the manual clock");
    manual_->Advance(dt);
    RunFrame();
}

void Engine::StepFor(double seconds, double dt) {
    for (double t = 0; t + 1e-9 < seconds; t += dt) Step(dt);
}

Engine::FrameClock Engine::SaveFrameClock() const {
    return {time_, startReal_, lastReal_, physicsAccumulator_, clock_->Now()};
}

void Engine::RestoreFrameClock(const FrameClock& c) {
    if (!manual_) throw std::logic_error("RestoreFrameClock() needs the manual clock");
    time_ = c.time;
    startReal_ = c.startReal;
    lastReal_ = c.lastReal;
    physicsAccumulator_ = c.physicsAccumulator;
    manual_->Set(c.clockNow);
}

void Engine::RunFrame() {
    AdvanceTime();
    RunStarts();
    PhysicsSteps();
    RunStarts();
    ScriptPass(updateList_, "Update", [](Script& s) { s.Update(); });
    RunPosted();
    RunDelayed();
    RunRoutines();
    ScriptPass(lateUpdateList_, "LateUpdate", [](Script& s) { s.LateUpdate(); });
    EndOfFrame();
    input_.EndFrame();
}

void Engine::AdvanceTime() {
    const double now = clock_->Now();
    const float realDelta = static_cast<float>(std::max(0.0, now - lastReal_));
    lastReal_ = now;
    time_.unscaledDeltaTime = std::min(realDelta, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup = now - startReal_;
    ++time_.frameCount;
}

void Engine::RunStarts() {
    // A pass that starts nothing runs no hook and changes nothing, so until a script is queued,
    // enabled or disabled, or an activation changes, the next one would start nothing either.
    const StartsSeen seen{startChanges_, GameObject::ActivationEpoch()};
    if (startsIdle_ != seen) StartQueued(seen);
}

void Engine::StartQueued(const StartsSeen& seen) {
    // Scripts woken by a Start hook start in the same pass, before their first update. A
    // disabled script waits in the queue, looked at in every pass that may find it startable.
    bool gaps = false, started = false;
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Script* s = startQueue_[i];
        if (!s) {
            gaps = true;
            continue;
        }
        const bool activeAndEnabled = s->enabled_ && s->awake_ && s->owner_->activeInHierarchy_;
        if (s->started_ || !activeAndEnabled) continue;
        s->started_ = true;
        s->startQueued_ = false;
        RefreshRunnable(*s);
        startQueue_[i] = nullptr;
        gaps = started = true;
        Guard(s, "Start", [s] { s->Start(); });
    }
    if (gaps) std::erase(startQueue_, nullptr);
    if (started)
        startsIdle_.reset();
    else
        startsIdle_ = seen;
}

void Engine::PhysicsSteps() {
    physicsAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    if (step <= 0) return;
    while (physicsAccumulator_ >= step) {
        physicsAccumulator_ -= step;
        time_.inFixedStep = true;
        time_.fixedTime += step;
        ScriptPass(fixedUpdateList_, "FixedUpdate", [](Script& s) { s.FixedUpdate(); });
        if (physics_) Guard(nullptr, "physics step", [&] { physics_->Simulate(step); });
        time_.inFixedStep = false;
        RunStarts();
    }
}

template <class Hook>
void Engine::ScriptPass(std::vector<Script*>& list, std::string_view what, Hook hook) {
    // Up to the count before the pass: scripts added by a hook join from the next pass on.
    // Lists only lose entries (become nullptr) until the end of the frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* s = list[i];
        if (!s || !s->runnable_) continue;
        try {
            hook(*s);
        } catch (...) {
            ReportException(s, what);
        }
    }
}

void Engine::RefreshRunnable(Script& s) {
    s.runnable_ = s.started_ && s.enabled_ && !s.destroying_ && s.owner_->activeInHierarchy_;
}

void Engine::EndOfFrame() {
    RunDelayedDestroys();
    FreeDestroyed();
    AdvanceLoads();
    if (!pendingLoad_.empty()) SwitchScene(std::exchange(pendingLoad_, {}));
}

// ---- contacts and application events ---------------------------------------------------

template <class F>
void Engine::SendToScripts(GameObject& target, std::string_view what, F&& f) {
    if (!target.activeInHierarchy_ || target.destroying_) return;
    // Contact hooks reach disabled scripts too, so a script can enable itself on contact.
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        auto* s = target.components_[i]->AsScript();
        if (!s || !s->awake_ || s->destroying_) continue;
        Guard(s, what, [&] { f(*s); });
    }
}

void Engine::SendTriggerEnter(GameObject& t, Collider& o) {
    SendToScripts(t, "OnTriggerEnter", [&](Script& s) { s.OnTriggerEnter(o); });
}
void Engine::SendTriggerStay(GameObject& t, Collider& o) {
    SendToScripts(t, "OnTriggerStay", [&](Script& s) { s.OnTriggerStay(o); });
}
void Engine::SendTriggerExit(GameObject& t, Collider& o) {
    SendToScripts(t, "OnTriggerExit", [&](Script& s) { s.OnTriggerExit(o); });
}
void Engine::SendCollisionEnter(GameObject& t, const Collision& c) {
    SendToScripts(t, "OnCollisionEnter", [&](Script& s) { s.OnCollisionEnter(c); });
}

void Engine::SendApplicationPause(bool paused) {
    const std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Script* s = scripts_[i]; s && s->awake_)
            Guard(s, "OnApplicationPause", [&] { s->OnApplicationPause(paused); });
}

void Engine::Quit() {
    const std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Script* s = scripts_[i]; s && s->awake_) Guard(s, "OnApplicationQuit", [&] { s->OnApplicationQuit(); });
    app_.quitRequested = true;
}

}  // namespace kh
