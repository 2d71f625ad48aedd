// Object life: creating objects, waking and (de)activating their scripts, deferred
// destruction, teardown at scene switches and shutdown, and the scene switch itself.
//
// Hooks run from here may create, destroy, activate and add components at any point, so
// every walk over objects, children or components that runs hooks goes by index, and
// nothing is freed before it is torn down.
#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace kh {

namespace {
constexpr int kBackgroundLoadFrames = 3;
}  // namespace

bool Engine::ParentTornDown(const GameObject& o) {
    const Transform* p = o.transform_.parent_;
    return p && p->gameObject().tornDown_;
}

// ---- creating and waking ------------------------------------------------------------------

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
    // A teardown hook adding to an object already torn down: nothing would unhook the part.
    if (obj.tornDown_) {
        c.destroying_ = true;
        return;
    }
    if (physics_) physics_->ComponentAdded(c);
    auto* s = c.AsScript();
    if (!s) return;
    const auto lists = ScriptLists();
    const bool listed[Script::kLists] = {true, (s->frameHooks_ & Script::kUpdate) != 0,
                                         (s->frameHooks_ & Script::kLateUpdate) != 0,
                                         (s->frameHooks_ & Script::kFixedUpdate) != 0};
    for (std::size_t k = 0; k < Script::kLists; ++k)
        if (listed[k]) {
            s->listed_[k] = static_cast<std::uint32_t>(lists[k]->size());
            lists[k]->push_back(s);
        }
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
            ++startChanges_;
        }
    }
    if (s.enabled_ && !s.enabledHookRan_ && s.owner_->activeInHierarchy_) {
        s.enabledHookRan_ = true;
        Guard(&s, "OnEnable", [&] { s.OnEnable(); });
    }
}

void Engine::WakePending() {
    // Every created and became-active hook of the batch runs before any first-frame hook.
    std::vector<Script*> batch;
    batch.swap(pendingWake_);
    for (Script* s : batch) WakeScript(*s);
}

// ---- activation ---------------------------------------------------------------------------

void Engine::CollectActivation(GameObject& o) {
    const bool before = o.activeInHierarchy_;
    o.RefreshActiveInHierarchy();
    if (o.activeInHierarchy_ != before) activationChanged_.push_back(&o);
    for (Transform* c : o.transform_.children_) CollectActivation(c->gameObject());
}

void Engine::ActivationChanged(GameObject& root) {
    // This call's objects are those it stacks; a hook's own change stacks (and pops) above them.
    const std::size_t from = activationChanged_.size();
    struct Pop {
        std::vector<GameObject*>& stack;
        std::size_t from;
        ~Pop() { stack.resize(from); }
    } pop{activationChanged_, from};
    CollectActivation(root);
    const std::size_t to = activationChanged_.size();
    for (std::size_t k = from; k < to; ++k) {
        GameObject* o = activationChanged_[k];
        // Up to the count before the hooks: a component they add wakes (or not) on its own.
        const std::size_t n = o->components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            auto* s = o->components_[i]->AsScript();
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
    ++startChanges_;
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

// ---- destruction --------------------------------------------------------------------------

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

void Engine::RunDelayedDestroys() {
    for (auto& d : delayedDestroys_) {
        if (d.due > time_.time) continue;
        if (GameObject* o = d.target.get()) ScheduleDestroy(*o);
        d.target.reset();
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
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
    const auto lists = ScriptLists();
    for (std::size_t k = 0; k < Script::kLists; ++k)
        if (s.listed_[k] != Script::kNotListed) {
            (*lists[k])[s.listed_[k]] = nullptr;
            s.listed_[k] = Script::kNotListed;
        }
    std::replace(startQueue_.begin(), startQueue_.end(), &s, static_cast<Script*>(nullptr));
    std::erase(pendingWake_, &s);
    needsCompaction_ = true;
}

void Engine::TearDown(GameObject& obj) {
    if (obj.tornDown_) return;
    obj.tornDown_ = true;
    obj.destroying_ = true;
    // By index, as the hooks may add children and components; those go too. A child made
    // by the hooks after the first loop is left to the caller (its parent is torn down).
    for (std::size_t i = 0; i < obj.transform_.children_.size(); ++i)
        TearDown(obj.transform_.children_[i]->gameObject());
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        c.destroying_ = true;
        if (auto* s = c.AsScript()) TearDownScript(*s);
    }
    if (physics_) physics_->Forget(obj);
}

void Engine::FreeDestroyed() {
    // Hooks run by a teardown may destroy more; go on until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::exchange(componentDestroyQueue_, {});
        for (Component* c : comps) {
            GameObject& owner = *c->owner_;
            if (auto* s = c->AsScript()) TearDownScript(*s);
            std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        }
        auto roots = std::exchange(destroyQueue_, {});
        if (roots.empty()) continue;
        for (GameObject* o : roots) TearDown(*o);
        // What the hooks destroyed, or made under an object torn down, goes in this round.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            if (!o.tornDown_ && (o.destroying_ || ParentTornDown(o))) TearDown(o);
        }
        FreeTornDown();
    }
    if (needsCompaction_) CompactLists();
}

void Engine::FreeTornDown() {
    // Nothing queued or surviving may point at what is freed.
    std::erase_if(destroyQueue_, [](const GameObject* o) { return o->tornDown_; });
    std::erase_if(componentDestroyQueue_, [](const Component* c) { return c->owner_->tornDown_; });
    for (auto& o : objects_)
        if (o->tornDown_ && o->transform_.parent_ && !ParentTornDown(*o)) o->transform_.SetParent(nullptr, true);
    std::erase_if(objects_, [](const auto& o) { return o->tornDown_; });
    needsCompaction_ = true;
}

void Engine::TearDownAll() {
    // By index: the hooks may create objects, which are torn down in turn. Roots bring their
    // children; a child made under an object already torn down comes on its own.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.transform_.parent_ || ParentTornDown(o)) TearDown(o);
    }
}

void Engine::CompactLists() {
    needsCompaction_ = false;
    const auto lists = ScriptLists();
    for (std::size_t k = 0; k < Script::kLists; ++k) {
        auto& list = *lists[k];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->listed_[k] = static_cast<std::uint32_t>(i);
    }
    CompactSchedule();
}

// ---- scenes -------------------------------------------------------------------------------

void Engine::RequestLoad(const std::string& name) {
    if (!SceneRegistry::Has(name)) {
        Log::Format("Scene '{}' couldn't be loaded: no scene of that name is registered", name);
        return;
    }
    pendingLoad_ = name;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!SceneRegistry::Has(name)) {
        Log::Format("Scene '{}' couldn't be loaded: no scene of that name is registered", name);
        return op;  // never completes, as a load that cannot start
    }
    op->framesLeft = kBackgroundLoadFrames;
    asyncLoads_.push_back(op);
    return op;
}

void Engine::AdvanceLoads() {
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
}

void Engine::SwitchScene(const std::string& name) {
    const SceneRegistry::Builder* builder = SceneRegistry::Find(name);
    if (!builder) return;
    std::vector<GameObject*> leaving;
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->keep_ && !o->destroying_) leaving.push_back(o.get());
    for (GameObject* o : leaving) ScheduleDestroy(*o);
    FreeDestroyed();
    if (physics_) physics_->SceneSwitched();
    activeScene_ = {++sceneCounter_, name};
    const auto build = *builder;  // the builder may re-register scenes
    Build(build);
}

}  // namespace kh
