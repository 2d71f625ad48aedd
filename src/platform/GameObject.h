#pragma once
// Scene objects: name, tag, layer, activation, hierarchy, components. Owned by the Engine.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Script.h"
#include "platform/Transform.h"

namespace kh {

class Prefab;

class GameObject : public EngineObject {
public:
    // Creates an object in the current scene, active, at the origin, under `parent` if given.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Builds a copy of a template (with its scripts' designer values) and wakes its scripts.
    static GameObject& Instantiate(const Prefab& prefab);
    static GameObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);

    // Marks the object and its children for destruction at the end of the frame.
    static void Destroy(GameObject& obj);
    static void Destroy(GameObject& obj, float delaySeconds);
    static void Destroy(Component& component);
    // Keeps the object's root across scene loads.
    static void DontDestroyOnLoad(GameObject& obj);

    // Finds among active objects only, as scripts expect.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Moves whenever any object's activeSelf or activeInHierarchy changes (on this thread, as
    // engines run).
    static std::uint64_t ActivationEpoch();
    // Objects made so far (on this thread): a list of objects found by a walk is stale once it moves.
    static std::uint64_t Created();
    // Runs the became-active / became-inactive hooks of every script whose state changes.
    void SetActive(bool active);

    bool IsDestroying() const { return destroying_; }
    bool IsKeptAcrossLoads() const { return keep_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Every live object of the engine, active or not, in creation order.
    static const std::vector<std::unique_ptr<GameObject>>& All();

    explicit GameObject(std::string n);
    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();
    template <class F>
    void ForEachInHierarchy(F&& f, bool includeInactive) const;

    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keep_ = false;
    bool tornDown_ = false;
    int sceneId_ = 0;
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    ref.class_ = detail::ComponentClassOf<T>();
    if constexpr (std::is_base_of_v<Script, T>) static_cast<Script&>(ref).frameHooks_ = Script::FrameHooksOf<T>();
    Attach(std::move(c));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = c->As<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = c->As<T>()) out.push_back(t);
    return out;
}

template <class F>
void GameObject::ForEachInHierarchy(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    for (Transform* child : transform_.children()) child->gameObject().ForEachInHierarchy(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInHierarchy(
        [&](const GameObject& o) {
            if (!found) found = o.GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInHierarchy(
        [&](const GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = c->As<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType() {
    for (auto& o : All()) {
        if (!o->activeInHierarchy_) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType() {
    std::vector<T*> out;
    for (auto& o : All()) {
        if (!o->activeInHierarchy_) continue;
        for (auto& c : o->components_)
            if (auto* t = c->As<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace kh
