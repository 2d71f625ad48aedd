#pragma once
// Anything attached to a GameObject. Owned by its object, destroyed with it.
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Ref.h"

namespace kh {

class GameObject;
class Script;
class Transform;

namespace detail {
// Component classes are numbered from 1 as they are first named (added or looked up), so a
// lookup can tell "is this component a T" from its class's number without a dynamic_cast.
std::uint32_t NumberComponentClass();
template <class T>
std::uint32_t ComponentClassOf() {
    static const std::uint32_t number = NumberComponentClass();
    return number;
}
// What dynamic_cast<T*> gives a component of class number n, learnt on the first look: the
// same for every component of that class, as each is a whole object of it. 0: not known yet,
// 1: not a T, else 2 + 4 * the offset of its T part from its Component part.
inline constexpr std::uint32_t kKnownClasses = 1024;
template <class T>
inline std::atomic<std::int32_t> isA[kKnownClasses];
}  // namespace detail

class Component : public EngineObject {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }  // inline: asked of every component, every step
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // A component marked for destruction still works until the end of the frame.
    bool IsDestroying() const { return destroying_; }

    // This component as a script, or nullptr: the engine's hook loops ask it of every
    // component, where a dynamic_cast would walk the class hierarchy each time.
    Script* AsScript() const { return script_; }
    // This component as a T, or nullptr: what dynamic_cast<T*> gives (base classes too), with
    // no walk over the class hierarchy once a component of this class has been asked.
    template <class T>
    T* As();

private:
    friend class GameObject;
    friend class Engine;
    friend class Script;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // its object's, kept for the inline transform()
    Script* script_ = nullptr;
    std::uint32_t class_ = 0;  // detail::ComponentClassOf its class, set by AddComponent
    bool destroying_ = false;
};

template <class T>
T* Component::As() {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_same_v<T, Component>) {
        return this;
    } else {
        const std::uint32_t n = class_;
        if (n == detail::ComponentClassOf<T>()) return static_cast<T*>(this);
        if (n == 0 || n >= detail::kKnownClasses) return dynamic_cast<T*>(this);
        auto& known = detail::isA<T>[n];
        auto* self = reinterpret_cast<char*>(this);
        const std::int32_t k = known.load(std::memory_order_relaxed);
        if (k == 1) return nullptr;
        if (k != 0) return reinterpret_cast<T*>(self + (k - 2) / 4);
        T* t = dynamic_cast<T*>(this);
        known.store(t ? 2 + 4 * static_cast<std::int32_t>(reinterpret_cast<char*>(t) - self) : 1,
                    std::memory_order_relaxed);
        return t;
    }
}

}  // namespace kh
