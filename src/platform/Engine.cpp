#include "platform/Engine.h"

#include <algorithm>
#include <fmt/core.h>
#include <stdexcept>

#include "platform/Log.h"

namespace kh {

namespace {
thread_local Engine* g_current = nullptr;
constexpr int kBackgroundLoadFrames = 3;
}  // namespace

namespace detail {
double ScaledNow() { return Engine::Current().time().time; }
double RealNow() { return Engine::Current().time().realtimeSinceStartup; }
std::int64_t FrameNow() { return Engine::Current().time().frameCount; }
}  // namespace detail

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
    for (auto& o : objects_)
        if (!o->transform_.parent_) TearDown(*o);
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    objects_.clear();
    g_current = previous_;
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
        Log::Write(fmt::format("Exception in {}.{} on \"{}\": {}", s->TypeName(), what, s->gameObject().name, message));
    else
        Log::Write(fmt::format("Exception in {}: {}", what, message));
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

void Engine::RunFrame() {
    const double now = clock_->Now();
    const float realDelta = static_cast<float>(std::max(0.0, now - lastReal_));
    lastReal_ = now;
    time_.unscaledDeltaTime = std::min(realDelta, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup = now - startReal_;
    ++time_.frameCount;

    RunStarts();
    PhysicsSteps();
    RunStarts();
    ScriptPass(updateList_, Script::kUpdate, "Update", [](Script& s) { s.Update(); });
    dispatcher_.Drain([this](std::function<void()>& work) { Guard(nullptr, "main-thread work", work); });
    RunDelayed();
    RunRoutines();
    ScriptPass(lateUpdateList_, Script::kLateUpdate, "LateUpdate", [](Script& s) { s.LateUpdate(); });
    EndOfFrame();
    input_.EndFrame();
}

void Engine::RunStarts() {
    // Scripts woken by a Start hook start in the same pass, before their first update.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Script* s = startQueue_[i];
        if (!s || s->started_ || !s->isActiveAndEnabled()) continue;
        s->started_ = true;
        s->startQueued_ = false;
        RefreshRunnable(*s);
        startQueue_[i] = nullptr;
        Guard(s, "Start", [s] { s->Start(); });
    }
    std::erase(startQueue_, nullptr);
}

void Engine::PhysicsSteps() {
    physicsAccumulator_ += time_.deltaTime;
    const float step = time_.fixedDeltaTime;
    if (step <= 0) return;
    while (physicsAccumulator_ >= step) {
        physicsAccumulator_ -= step;
        time_.inFixedStep = true;
        time_.fixedTime += step;
        ScriptPass(fixedUpdateList_, Script::kFixedUpdate, "FixedUpdate", [](Script& s) { s.FixedUpdate(); });
        if (physics_) Guard(nullptr, "physics step", [&] { physics_->Simulate(step); });
        time_.inFixedStep = false;
        RunStarts();
    }
}

template <class Hook>
void Engine::ScriptPass(std::vector<Script*>& list, std::uint8_t skipBit, std::string_view what, Hook hook) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Script* s = list[i];
        if (!s || !s->runnable_) continue;
        try {
            hook(*s);
        } catch (...) {
            ReportException(s, what);
        }
        if (s->skip_ & skipBit) {
            list[i] = nullptr;
            needsCompaction_ = true;
        }
    }
}

void Engine::RefreshRunnable(Script& s) {
    s.runnable_ = s.started_ && s.enabled_ && !s.destroying_ && s.owner_->activeInHierarchy_;
}

void Engine::RunDelayed() {
    const std::size_t n = delayed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        while (!delayed_[i].dead && delayed_[i].due <= time_.time) {
            // Take the call out: it may add delayed calls, which can move the vector.
            auto call = std::move(delayed_[i].call);
            auto name = std::move(delayed_[i].name);
            Script* owner = delayed_[i].owner;
            const bool repeats = delayed_[i].rate > 0;
            if (!repeats) delayed_[i].dead = true;
            Guard(owner, name, call);
            delayed_[i].name = std::move(name);
            if (repeats && !delayed_[i].dead) {
                delayed_[i].call = std::move(call);
                delayed_[i].due += delayed_[i].rate;
            }
            if (!repeats) break;
        }
        if (delayed_[i].dead) needsCompaction_ = true;
    }
}

void Engine::RunRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        const Wake& w = routines_[i].handle.promise().wake;
        if (time_.frameCount <= w.frame) continue;  // never again in the frame it waited in
        bool due = w.kind == Wake::Kind::NextFrame ||
                   (w.kind == Wake::Kind::ScaledTime && time_.time >= w.at) ||
                   (w.kind == Wake::Kind::RealTime && time_.realtimeSinceStartup >= w.at);
        if (due) Resume(i);
    }
}

void Engine::Resume(std::size_t index) {
    // By index: the sequence may start another one, which can move the vector. Nothing is
    // erased before the end of the frame, so the index stays good.
    Routine::Handle h = routines_[index].handle;
    Script* owner = routines_[index].owner;
    h.resume();
    Running& r = routines_[index];
    auto& promise = h.promise();
    if (promise.error) {
        auto error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ReportException(owner, "coroutine");
        }
        r.dead = true;
    } else if (h.done()) {
        r.dead = true;
    }
    needsCompaction_ = needsCompaction_ || r.dead;
}

void Engine::EndOfFrame() {
    for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
        auto& d = delayedDestroys_[i];
        if (d.due <= time_.time) {
            if (GameObject* o = d.target.get()) ScheduleDestroy(*o);
            d.target.reset();
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });

    FreeDestroyed();

    for (auto& op : asyncLoads_) {
        if (op->isDone) continue;
        if (--op->framesLeft > 0) {
            op->progress = std::min(0.9f, op->progress + 0.9f / kBackgroundLoadFrames);
            continue;
        }
        op->progress = 1;
        op->isDone = true;
        pendingLoad_ = op->sceneName;
    }
    std::erase_if(asyncLoads_, [](const auto& op) { return op->isDone; });

    if (!pendingLoad_.empty()) {
        std::string name = std::exchange(pendingLoad_, {});
        SwitchScene(name);
    }
}

// ---- object life --------------------------------------------------------------------------

GameObject& Engine::NewObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(std::move(name)));
    GameObject& obj = *objects_.back();
    obj.sceneId_ = activeScene_.buildIndex;
    if (parent) {
        obj.transform_.SetParent(parent, false);
        obj.RefreshActiveInHierarchy();
    }
    return obj;
}

void Engine::Attached(GameObject& obj, Component& c) {
    if (physics_) physics_->ComponentAdded(c);
    auto* s = dynamic_cast<Script*>(&c);
    if (!s) return;
    scripts_.push_back(s);
    updateList_.push_back(s);
    lateUpdateList_.push_back(s);
    fixedUpdateList_.push_back(s);
    if (buildDepth_ > 0) {
        pendingWake_.push_back(s);
    } else if (obj.activeInHierarchy_) {
        WakeScript(*s);
    }
}

void Engine::WakeScript(Script& s) {
    if (s.destroying_ || s.owner_->destroying_ || !s.owner_->activeInHierarchy_) return;
    if (!s.awake_) {
        s.awake_ = true;
        Guard(&s, "Awake", [&] { s.Awake(); });
        if (!s.startQueued_ && !s.started_) {
            s.startQueued_ = true;
            startQueue_.push_back(&s);
        }
    }
    if (s.enabled_ && !s.enabledHookRan_ && s.owner_->activeInHierarchy_) {
        s.enabledHookRan_ = true;
        Guard(&s, "OnEnable", [&] { s.OnEnable(); });
    }
}

void Engine::Build(const std::function<void()>& build) {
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

void Engine::WakePending() {
    // Every created and became-active hook of the batch runs before any first-frame hook.
    std::vector<Script*> batch;
    batch.swap(pendingWake_);
    for (Script* s : batch) WakeScript(*s);
}

void Engine::ActivationChanged(GameObject& root) {
    std::vector<GameObject*> changed;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        bool before = o.activeInHierarchy_;
        o.RefreshActiveInHierarchy();
        if (o.activeInHierarchy_ != before) changed.push_back(&o);
        for (Transform* c : o.transform_.children_) walk(c->gameObject());
    };
    walk(root);
    for (GameObject* o : changed) {
        for (auto& c : o->components_) {
            auto* s = dynamic_cast<Script*>(c.get());
            if (!s || s->destroying_) continue;
            RefreshRunnable(*s);
            if (o->activeInHierarchy_) {
                if (buildDepth_ == 0 || s->awake_)
                    WakeScript(*s);
                else
                    pendingWake_.push_back(s);
            } else {
                // Sequences end with deactivation; delayed calls go on.
                StopRoutine(*s, 0, true);
                if (s->enabledHookRan_) {
                    s->enabledHookRan_ = false;
                    Guard(s, "OnDisable", [s] { s->OnDisable(); });
                }
            }
        }
    }
}

void Engine::ScriptEnabledChanged(Script& s) {
    RefreshRunnable(s);
    if (!s.owner_->activeInHierarchy_ || s.destroying_) return;
    if (s.enabled_) {
        if (buildDepth_ == 0 || s.awake_)
            WakeScript(s);
        else
            pendingWake_.push_back(&s);
    } else if (s.enabledHookRan_) {
        s.enabledHookRan_ = false;
        Guard(&s, "OnDisable", [&] { s.OnDisable(); });
    }
}

void Engine::ScheduleDestroy(GameObject& obj) {
    if (obj.destroying_) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroying_ = true;
        for (Transform* c : o.transform_.children_) mark(c->gameObject());
    };
    mark(obj);
    destroyQueue_.push_back(&obj);
}

void Engine::ScheduleDestroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    componentDestroyQueue_.push_back(&c);
}

void Engine::TearDownScript(Script& s) {
    s.runnable_ = false;
    if (s.enabledHookRan_) {
        s.enabledHookRan_ = false;
        Guard(&s, "OnDisable", [&] { s.OnDisable(); });
    }
    if (s.awake_) Guard(&s, "OnDestroy", [&] { s.OnDestroy(); });
    ForgetScript(s);
}

void Engine::ForgetScript(Script& s) {
    CancelDelayed(s, {}, true);
    StopRoutine(s, 0, true);
    for (auto* list : {&scripts_, &updateList_, &lateUpdateList_, &fixedUpdateList_}) {
        auto it = std::find(list->begin(), list->end(), &s);
        if (it != list->end()) *it = nullptr;
    }
    std::replace(startQueue_.begin(), startQueue_.end(), &s, static_cast<Script*>(nullptr));
    std::erase(pendingWake_, &s);
    needsCompaction_ = true;
}

void Engine::TearDown(GameObject& obj) {
    if (obj.tornDown_) return;
    obj.tornDown_ = true;
    obj.destroying_ = true;
    for (Transform* c : obj.transform_.children_) TearDown(c->gameObject());
    for (auto& c : obj.components_) {
        c->destroying_ = true;
        if (auto* s = dynamic_cast<Script*>(c.get())) TearDownScript(*s);
    }
    if (physics_) physics_->Forget(obj);
}

void Engine::FreeDestroyed() {
    // Hooks run by a teardown may destroy more; go on until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::exchange(componentDestroyQueue_, {});
        for (Component* c : comps) {
            GameObject& owner = *c->owner_;
            if (auto* s = dynamic_cast<Script*>(c)) TearDownScript(*s);
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        auto roots = std::exchange(destroyQueue_, {});
        for (GameObject* o : roots) TearDown(*o);
        for (GameObject* o : roots)
            if (o->transform_.parent_) o->transform_.SetParent(nullptr, true);
        if (!roots.empty()) {
            std::erase_if(objects_, [](const auto& o) { return o->destroying_; });
            needsCompaction_ = true;
        }
    }
    if (needsCompaction_) {
        needsCompaction_ = false;
        for (auto* list : {&scripts_, &updateList_, &lateUpdateList_, &fixedUpdateList_}) std::erase(*list, nullptr);
        std::erase_if(delayed_, [](const Delayed& d) { return d.dead; });
        std::erase_if(routines_, [](const Running& r) {
            if (r.dead) r.handle.destroy();
            return r.dead;
        });
    }
}

// ---- scenes -------------------------------------------------------------------------------

void Engine::RequestLoad(const std::string& name) {
    if (!SceneRegistry::Has(name)) {
        Log::Write(fmt::format("Scene '{}' couldn't be loaded: no scene of that name is registered", name));
        return;
    }
    pendingLoad_ = name;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!SceneRegistry::Has(name)) {
        Log::Write(fmt::format("Scene '{}' couldn't be loaded: no scene of that name is registered", name));
        return op;  // never completes, as a load that cannot start
    }
    op->framesLeft = kBackgroundLoadFrames;
    asyncLoads_.push_back(op);
    return op;
}

void Engine::SwitchScene(const std::string& name) {
    const SceneRegistry::Builder* builder = SceneRegistry::Find(name);
    if (!builder) return;
    std::vector<GameObject*> leaving;
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->keep_ && !o->destroying_) leaving.push_back(o.get());
    for (GameObject* o : leaving) ScheduleDestroy(*o);
    FreeDestroyed();
    activeScene_ = {++sceneCounter_, name};
    const auto build = *builder;  // the builder may re-register scenes
    Build(build);
}

// ---- contacts and application events ---------------------------------------------------

template <class F>
void Engine::SendToScripts(GameObject& target, std::string_view what, F&& f) {
    if (!target.activeInHierarchy_ || target.destroying_) return;
    // Contact hooks reach disabled scripts too, so a script can enable itself on contact.
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        auto* s = dynamic_cast<Script*>(target.components_[i].get());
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

// ---- delayed calls and sequences ----------------------------------------------------------

void Engine::AddDelayed(Script& s, std::string name, double delay, double rate, std::function<void()> call) {
    delayed_.push_back({&s, std::move(name), time_.time + std::max(0.0, delay), rate, std::move(call), false});
}

void Engine::CancelDelayed(const Script& s, std::string_view name, bool all) {
    for (auto& d : delayed_)
        if (d.owner == &s && (all || d.name == name) && !d.dead) {
            d.dead = true;
            needsCompaction_ = true;
        }
}

bool Engine::HasDelayed(const Script& s, std::string_view name) const {
    return std::any_of(delayed_.begin(), delayed_.end(),
                       [&](const Delayed& d) { return d.owner == &s && !d.dead && d.name == name; });
}

RoutineId Engine::AddRoutine(Script& s, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!s.owner_->activeInHierarchy_ || s.destroying_) {
        Log::Write(fmt::format("Coroutine couldn't be started because the game object '{}' is inactive!",
                               s.owner_->name));
        h.destroy();
        return 0;
    }
    const RoutineId id = nextRoutineId_++;
    routines_.push_back({&s, h, id, false});
    h.promise().wake = {Wake::Kind::NextFrame, 0, time_.frameCount};
    Resume(routines_.size() - 1);
    return id;
}

void Engine::StopRoutine(const Script& s, RoutineId id, bool all) {
    for (auto& r : routines_)
        if (r.owner == &s && !r.dead && (all || r.id == id)) {
            r.dead = true;
            needsCompaction_ = true;
        }
}

}  // namespace kh
