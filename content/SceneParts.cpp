/*
 * Creates the named child objects that scene builders hang their widgets on, and lays full-screen
 * layers over a canvas. Child is the base of the rest: labels and buttons each put one component
 * on a fresh child, and Captioned adds a text to that button's object. Modal and Cover stretch the
 * object they are given and lay a Backdrop in it.
 */
#include "content/SceneParts.h"

namespace kh::content {

GameObject& Child(GameObject& parent, const std::string& name, bool active) {
    auto& o = GameObject::Create(name, &parent.transform());
    // Switched before returning, so an inactive child is already off when its caller adds
    // components.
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

namespace {

RectTransform& FullScreen(GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = &o.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size make the rectangle match its parent's.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return *rt;
}

GameObject& Backdrop(GameObject& parent, float alpha) {
    auto& dim = Child(parent, "Dim");
    FullScreen(dim);
    auto& image = dim.AddComponent<Image>();
    image.sprite = "dim";
    image.color = {0, 0, 0};
    image.alpha = alpha;
    image.raycastTarget = true;
    return dim;
}

}  // namespace

GameObject& Modal(GameObject& popup) {
    FullScreen(popup);
    GameObject& dim = Backdrop(popup, 0.6f);
    // The pop-up's own plate, under its widgets; ui.json sizes it for each pop-up.
    auto& panel = Child(popup, kPanelChild);
    auto& rt = panel.AddComponent<RectTransform>();
    rt.sizeDelta = {1200, 600};
    panel.AddComponent<Image>().sprite = "panel";
    // The caller gets the dim layer back, not the pop-up it passed in.
    return dim;
}

GameObject& Cover(GameObject& cover) {
    FullScreen(cover);
    return Backdrop(cover, 1);
}

}  // namespace kh::content
