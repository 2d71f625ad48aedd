// The keys' (and a game controller's) focus over the drawn widgets: it moves through those a
// finger could reach, in their order on the screen (rows from the top, each from the left),
// starts on a screen's largest one, and brings a card of a scrolled list into its window.
#include "WindowImpl.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "replay/InputLog.h"

namespace kh::app {

namespace {

// Where `o` stands in the focus order, or -1.
int PlaceOf(const render::CanvasPass& c, const GameObject* o) {
    const auto& order = c.focusOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (c.widgets()[order[i]].object == o) return static_cast<int>(i);
    return -1;
}

}  // namespace

// After a drawing: the focus stays on a widget that can still be reached, else it goes to the
// screen's largest (its main button: play, the mission panel, resume).
void WindowFront::KeepFocus() {
    Impl& w = *impl_;
    const auto& order = w.canvas->focusOrder();
    if (PlaceOf(*w.canvas, w.focus.get()) >= 0) return;
    const render::DrawnWidget* best = nullptr;
    for (std::size_t i : order) {
        const render::DrawnWidget& d = w.canvas->widgets()[i];
        if (!best || d.rect.width * d.rect.height > best->rect.width * best->rect.height) best = &d;
    }
    w.focus = best ? best->object : nullptr;
}

void WindowFront::StepFocus(int by) {
    Impl& w = *impl_;
    const auto& order = w.canvas->focusOrder();
    if (order.empty()) return;
    const int n = static_cast<int>(order.size());
    const int at = PlaceOf(*w.canvas, w.focus.get());
    // The first key shows where the focus is before it moves it.
    const int next = !w.showFocus && at >= 0 ? at : at < 0 ? (by > 0 ? 0 : n - 1) : ((at + by) % n + n) % n;
    const render::DrawnWidget& d = w.canvas->widgets()[order[static_cast<std::size_t>(next)]];
    w.focus = d.object;
    w.showFocus = true;
    if (const auto* rt = d.object->GetComponent<RectTransform>()) ScrollIntoView(*rt);
}

void WindowFront::PressFocus() {
    Impl& w = *impl_;
    GameObject* o = w.focus.get();
    if (!o || PlaceOf(*w.canvas, o) < 0 || replay::InputLog::Locked()) return;
    w.showFocus = true;
    // The recorder hears of a button's press that did something, as of a tap.
    if (auto* b = o->GetComponent<Button>(); b && b->enabled) {
        if (b->Press()) replay::InputLog::Tap(*o);
    } else if (auto* t = o->GetComponent<Toggle>(); t && t->interactable) {
        t->SetIsOn(!t->isOn());
    }
}

// The focused slider moves by `steps` twentieths of its range; false when no slider has the focus.
bool WindowFront::StepFocusedSlider(int steps) {
    Impl& w = *impl_;
    GameObject* o = w.focus.get();
    auto* s = o && w.showFocus ? o->GetComponent<Slider>() : nullptr;
    if (!s) return false;
    if (!s->interactable || replay::InputLog::Locked()) return true;
    s->SetValue(s->value() + (s->maxValue - s->minValue) * static_cast<float>(steps) / 20);
    replay::InputLog::Slide(*o, s->value());
    return true;
}

}  // namespace kh::app
