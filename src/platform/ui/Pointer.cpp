/*
 * Finds the widget under a point and turns one finger's movement into button, toggle, slider and
 * scroll input. The hit tests go backwards through the drawing order over the rectangles of the
 * last layout. Pointer remembers at Down what was hit, its slider and the scroll view around it;
 * Move feeds these, and Up decides whether the touch was a tap. Scrolling changes just the
 * normalized position, so the content's rectangles follow at the next layout.
 */
#include "platform/ui/Pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/ui/Canvas.h"

namespace kh {

ScrollRect* ScrollOf(const GameObject& o) {
    // Starts at the object itself, so the innermost scroll view wins.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<ScrollRect>()) return s;
    return nullptr;
}

namespace {

// How far the content of `s` can slide, in canvas units (0 when it fits its window).
float Spare(const ScrollRect& s) {
    const auto* view = s.GetComponent<RectTransform>();
    return s.content && view ? s.content->rect.width - view->rect.width : 0;
}

}  // namespace

bool WheelAt(float x, float y, float notches) {
    GameObject* hit = HitTest(x, y);
    ScrollRect* s = hit ? ScrollOf(*hit) : nullptr;
    if (!s || !s->horizontal) return false;
    const float spare = Spare(*s);
    const auto* view = s->GetComponent<RectTransform>();
    // With a window of 300 and 600 to spare, one notch moves the position by 100 / 600, about
    // 0.17. Content that fits stays put, yet the wheel still counts as used.
    if (spare > 0 && view)
        s->horizontalNormalizedPosition =
            std::clamp(s->horizontalNormalizedPosition - notches * view->rect.width / 3 / spare, 0.0f, 1.0f);
    return true;
}

void ScrollIntoView(const RectTransform& widget) {
    const GameObject& o = widget.gameObject();
    ScrollRect* s = ScrollOf(o);
    const auto* view = s ? s->GetComponent<RectTransform>() : nullptr;
    // A scroll view cannot be scrolled into its own window, so the widget must be something inside
    // it.
    if (!s || !view || &view->gameObject() == &o || !s->horizontal) return;
    const float spare = Spare(*s);
    if (spare <= 0) return;
    float shift = 0;  // canvas units the content must move left
    // The rectangles already include the present scroll, so the shift is relative. A widget ending
    // at 450 in a window ending at 300 needs 150; with 600 to spare the position grows by 0.25.
    if (widget.rect.x < view->rect.x) shift = widget.rect.x - view->rect.x;
    if (widget.rect.xMax() > view->rect.xMax()) shift = widget.rect.xMax() - view->rect.xMax();
    const float at = std::clamp(s->horizontalNormalizedPosition, 0.0f, 1.0f);
    s->horizontalNormalizedPosition = std::clamp(at + shift / spare, 0.0f, 1.0f);
}

bool TakesTouches(const GameObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled) return true;
    if (o.GetComponent<Toggle>() || o.GetComponent<Slider>() || o.GetComponent<ScrollRect>()) return true;
    auto* image = o.GetComponent<Image>();
    return image && image->raycastTarget;
}

GameObject* HitTest(float x, float y) {
    const auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        RectTransform* rt = *it;
        if (rt->laidOut && TakesTouches(rt->gameObject()) && rt->visibleScreenRect().Contains(x, y))
            return &rt->gameObject();
    }
    return nullptr;
}

namespace {

// Later children are drawn over earlier ones, and a child over its parent: the walk goes
// backwards through the drawing order.
GameObject* TopmostUnder(const Transform& t, float x, float y) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return nullptr;
    const auto& children = t.children();
    // Children are tried even when the point misses their parent, since they may reach beyond its
    // rectangle.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = TopmostUnder(**it, x, y)) return hit;
    const auto* rt = o.GetComponent<RectTransform>();
    return rt && rt->laidOut && TakesTouches(o) && rt->visibleScreenRect().Contains(x, y) ? &o : nullptr;
}

}  // namespace

GameObject* HitTest(const Canvas& canvas, float x, float y) {
    const auto& children = canvas.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = TopmostUnder(**it, x, y)) return hit;
    return nullptr;
}

float SliderValueAt(const Slider& slider, float x) {
    const auto* rt = slider.GetComponent<RectTransform>();
    // Without a width there is nothing to divide by, so the slider keeps its value.
    if (!rt || rt->screenRect().width <= 0) return slider.value();
    const Rect r = rt->screenRect();
    // Over a slider from 0 to 10 that starts at x 100 and is 200 wide, a finger at 150 gives 2.5.
    const float t = std::clamp((x - r.x) / r.width, 0.0f, 1.0f);
    return slider.minValue + (slider.maxValue - slider.minValue) * t;
}

GameObject* Pointer::pressed() const {
    if (!down_ || dragged_ || slider_) return nullptr;
    GameObject* t = target_.get();
    if (!t) return nullptr;
    const auto* rt = t->GetComponent<RectTransform>();
    return rt && rt->visibleScreenRect().Contains(lastX_, lastY_) ? t : nullptr;
}

void Pointer::Down(float x, float y) {
    down_ = true;
    dragged_ = false;
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    GameObject* hit = HitTest(x, y);
    target_ = hit;
    slider_ = hit ? hit->GetComponent<Slider>() : nullptr;
    scroll_ = hit ? ScrollOf(*hit) : nullptr;
    // The value jumps to the finger at the press, before any movement.
    if (slider_ && slider_->interactable) slider_->SetValue(SliderValueAt(*slider_, x));
}

void Pointer::Move(float x, float y) {
    if (!down_) return;
    // Stays set until the next Down, so coming back to the start does not make a tap again.
    // Exactly 12 pixels on an axis is still no drag.
    if (std::fabs(x - startX_) > kDragPixels || std::fabs(y - startY_) > kDragPixels) dragged_ = true;
    // A slider that can be moved keeps the drag from the scroll view around it; one that cannot
    // lets the view scroll.
    if (slider_ && slider_->interactable) {
        slider_->SetValue(SliderValueAt(*slider_, x));
    } else if (scroll_ && dragged_ && scroll_->content) {
        // The content follows the finger: moving right shows what lies to the left.
        const float spare = Spare(*scroll_) * scroll_->content->scale;
        if (spare > 0)
            scroll_->horizontalNormalizedPosition =
                std::clamp(scroll_->horizontalNormalizedPosition - (x - lastX_) / spare, 0.0f, 1.0f);
    }
    // Kept up even before the drag counts, so passing the threshold scrolls by the last step and
    // not by the whole way.
    lastX_ = x;
    lastY_ = y;
}

GameObject* Pointer::Up(float x, float y) {
    if (!down_) return nullptr;
    // The release point counts as movement too, so letting go far from the start is a drag and no
    // tap.
    Move(x, y);
    down_ = false;
    if (dragged_ || !target_ || slider_) return nullptr;
    GameObject* target = target_.get();
    // Tested afresh, because the widget may have moved, been hidden or been covered since the
    // press.
    if (HitTest(x, y) != target) return nullptr;
    if (auto* b = target->GetComponent<Button>()) return b->Press() ? target : nullptr;
    if (auto* t = target->GetComponent<Toggle>(); t && t->interactable) t->SetIsOn(!t->isOn());
    return nullptr;
}

}  // namespace kh
