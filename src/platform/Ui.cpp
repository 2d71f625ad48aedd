/*
 * Each widget stores its new value before notifying, so a handler that reads the widget back sees
 * the current state.
 */
#include "platform/Ui.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace kh {

bool Button::Press() {
    if (!interactable || !enabled || !gameObject().activeInHierarchy()) return false;
    // A handler that throws ends its press only, as a hook would.
    Engine::Current().Guard(nullptr, "button \"" + gameObject().name + "\"", [this] { onClick.Invoke(); });
    return true;
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Slider::SetValueWithoutNotify(float v) { value_ = std::clamp(v, minValue, maxValue); }

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping: with maxValue 1, setting 5 on a slider already at 1 notifies
    // nobody.
    if (value_ != before) onValueChanged.Invoke(value_);
}

}  // namespace kh
