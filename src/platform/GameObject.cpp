/*
 * Creates, finds, activates and destroys scene objects, mostly by handing the work to the current
 * Engine, whose object list the searches walk directly. Activation is split in two: SetActive
 * records an object's own flag and tells the engine, while RefreshActiveInHierarchy combines that
 * flag with the parent's result. Two per-thread counters let callers notice that a kept list of
 * objects or activation state is out of date.
 */
#include "platform/GameObject.h"

#include <atomic>

#include "platform/Engine.h"

namespace kh {

namespace {
thread_local std::uint64_t g_created = 0;
thread_local std::uint64_t g_activationEpoch = 0;
}  // namespace

GameObject::GameObject(std::string n) : name(std::move(n)) { ++g_created; }
std::uint64_t GameObject::Created() { return g_created; }
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return Engine::Current().NewObject(std::move(name), parent);
}

GameObject& GameObject::Instantiate(const Prefab& prefab) {
    return Instantiate(prefab, Vector3::zero(), Quaternion::identity(), nullptr);
}

GameObject& GameObject::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                    Transform* parent) {
    Engine& e = Engine::Current();
    GameObject* root = nullptr;
    e.Build([&] {
        root = &e.NewObject(prefab.name() + "(Clone)", parent);
        if (prefab) prefab.Build(*root);
        // Placed after the template is built, so the caller's position and rotation replace any
        // that the template gave the root.
        root->transform_.SetPosition(position);
        root->transform_.SetRotation(rotation);
    });
    return *root;
}

void GameObject::Destroy(GameObject& obj) { Engine::Current().ScheduleDestroy(obj); }

void GameObject::Destroy(GameObject& obj, float delaySeconds) {
    Engine& e = Engine::Current();
    if (delaySeconds <= 0) {
        e.ScheduleDestroy(obj);
        return;
    }
    // Due on the scaled game clock: a delay of 2 asked for at time 10 gives 12. Zero or negative
    // delays never reach this list.
    e.delayedDestroys_.push_back({Ref<GameObject>(obj), e.time_.time + delaySeconds});
}

void GameObject::Destroy(Component& component) { Engine::Current().ScheduleDestroy(component); }

void GameObject::DontDestroyOnLoad(GameObject& obj) { obj.transform_.root().gameObject().keep_ = true; }

const std::vector<std::unique_ptr<GameObject>>& GameObject::All() { return Engine::Current().objects(); }

GameObject* GameObject::Find(std::string_view n) {
    // The first match in list order wins, so duplicate names give the oldest object.
    for (auto& o : All())
        if (o->activeInHierarchy_ && !o->destroying_ && o->name == n) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    for (auto& o : All())
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag == t) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    for (auto& o : All())
        if (o->activeInHierarchy_ && !o->destroying_ && o->tag == t) out.push_back(o.get());
    return out;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Moved before the engine is told, so code that runs during the change already sees a new
    // epoch.
    ++g_activationEpoch;
    Engine::Current().ActivationChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    c->transform_ = &transform_;
    if (components_.empty()) components_.reserve(4);  // most objects have a few: one allocation
    components_.push_back(std::move(c));
    // Refers to the component itself, not its slot, so it stays good if attaching more components
    // moves the vector.
    Component& ref = *components_.back();
    Engine::Current().Attached(*this, ref);
    return ref;
}

std::uint64_t GameObject::ActivationEpoch() { return g_activationEpoch; }

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_.parent_;
    // Reads the parent's stored result rather than climbing the hierarchy, so a parent must be
    // refreshed before its children.
    const bool active = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (active != activeInHierarchy_) ++g_activationEpoch;
    activeInHierarchy_ = active;
}

std::uint32_t detail::NumberComponentClass() {
    static std::atomic<std::uint32_t> next{1};
    // Relaxed order is enough: numbers need only be distinct, and they guard no other data.
    return next.fetch_add(1, std::memory_order_relaxed);
}

const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(const std::string& t) const { return owner_->tag == t; }

}  // namespace kh
