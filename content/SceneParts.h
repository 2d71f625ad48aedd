#pragma once
// Small builders shared by the scene builders: named children, labels and wired buttons.
#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh::content {

inline GameObject& Child(GameObject& parent, const std::string& name, bool active = true) {
    auto& o = GameObject::Create(name, &parent.transform());
    o.SetActive(active);
    return o;
}

inline Text& Label(GameObject& parent, const std::string& name, const std::string& text = "") {
    auto& t = Child(parent, name).AddComponent<Text>();
    t.text = text;
    return t;
}

// A button object under `parent` whose press runs `onClick`.
inline Button& ButtonChild(GameObject& parent, const std::string& name, std::function<void()> onClick) {
    auto& b = Child(parent, name).AddComponent<Button>();
    b.onClick.AddListener(std::move(onClick));
    return b;
}

}  // namespace kh::content
