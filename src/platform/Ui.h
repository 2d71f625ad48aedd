#pragma once
// User-interface widget state without drawing. A front end may draw it; tests read it.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/RectTransform.h"

namespace kh {

// A list of handlers called in order, like a designer-wired button event.
template <class... Args>
class Event {
public:
    void AddListener(std::function<void(Args...)> f) { handlers_.push_back(std::move(f)); }
    void RemoveAllListeners() { handlers_.clear(); }
    void Invoke(Args... args) const {
        for (const auto& h : handlers_) h(args...);
    }
    std::size_t listenerCount() const { return handlers_.size(); }

private:
    std::vector<std::function<void(Args...)>> handlers_;
};

// Where a text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
public:
    std::string text;
    bool enabled = true;
    // Canvas units, as the rectangle it is drawn in (ui/TextLayout.h measures and wraps it).
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = false;  // break into lines at spaces; otherwise one line per '\n'
    // Kept free inside the rectangle (an icon's room, a price beside a caption).
    struct Margins {
        float left = 0, top = 0, right = 0, bottom = 0;
    } margins;
    Vector3 color{1, 1, 1};
};

class Image : public Component {
public:
    // How a fill amount below 1 shows: the left part of the picture, or a sector clockwise from the top.
    enum class FillMethod { Horizontal, Radial };
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    std::string sprite;
    bool enabled = true;  // drawn
    Vector3 color{1, 1, 1};
    float alpha = 1;
    // Takes touches (a modal pop-up's dimmed backdrop): nothing beneath it gets them.
    bool raycastTarget = false;
};

class Button : public Component {
public:
    bool interactable = true;
    bool enabled = true;
    // The colour and opacity of its plate (a front end's skin draws it; a cover over another
    // button may let it show through).
    Vector3 color{0.22f, 0.46f, 0.82f};
    float alpha = 1;
    Event<> onClick;
    // What a tap does: nothing unless interactable and on an active object.
    bool Press();
};

class Toggle : public Component {
public:
    bool interactable = true;
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);  // notifies on change
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

private:
    bool isOn_ = false;
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event<float> onValueChanged;
    float value() const { return value_; }
    void SetValue(float v);  // clamped; notifies on change
    void SetValueWithoutNotify(float v);

private:
    float value_ = 0;
};

// A scroll view: its own rectangle is the viewport, `content` slides inside it.
class ScrollRect : public Component {
public:
    float horizontalNormalizedPosition = 0;  // 0 left, 1 right
    bool horizontal = true;
    Ref<RectTransform> content;
};

// A rectangle of the layout with a size in screen units.
class Panel : public Component {
public:
    float width = 0;
    float height = 0;
    Vector3 anchoredPosition;
};

}  // namespace kh
