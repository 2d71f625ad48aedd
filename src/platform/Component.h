#pragma once
// Anything attached to a GameObject. Owned by its object, destroyed with it.
#include <string>
#include <vector>

#include "platform/Ref.h"

namespace kh {

class GameObject;
class Script;
class Transform;

class Component : public EngineObject {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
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

private:
    friend class GameObject;
    friend class Engine;
    friend class Script;
    GameObject* owner_ = nullptr;
    Script* script_ = nullptr;
    bool destroying_ = false;
};

}  // namespace kh
