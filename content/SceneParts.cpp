/*
 * Creates the named objects that scenes are made of, each helper resting on a simpler one:
 * Captioned calls ButtonChild, and that and Label both call Child.
 */
#include "content/SceneParts.h"

namespace kh::content {

GameObject& Child(GameObject& parent, const std::string& name, bool active) {
    // The object is switched off before it is returned, so with active false the components a
    // caller adds join an inactive object.
    auto& o = GameObject::Create(name, &parent.transform());
    o.SetActive(active);
    return o;
}

Text& Label(GameObject& parent, const std::string& name, const std::string& text) {
    auto& t = Child(parent, name).AddComponent<Text>();
    t.text = text;
    return t;
}

Button& ButtonChild(GameObject& parent, const std::string& name, std::function<void()> onClick) {
    auto& b = Child(parent, name).AddComponent<Button>();
    b.onClick.AddListener(std::move(onClick));
    return b;
}

Button& Captioned(GameObject& parent, const std::string& name, const std::string& caption, std::function<void()> onClick) {
    Button& b = ButtonChild(parent, name, std::move(onClick));
    b.gameObject().AddComponent<Text>().text = caption;
    return b;
}

}  // namespace kh::content
