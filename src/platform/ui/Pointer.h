#pragma once
// Touches and clicks on the laid-out widgets, in screen pixels: the topmost widget that takes
// touches under a point (a dimmed backdrop of a pop-up takes them too, so nothing beneath is
// reached), and one finger's press, drag and release turned into the widgets' own input:
// a tap presses a button, a drag moves a slider or scrolls a scroll view.
#include "platform/Ref.h"

namespace kh {

class Canvas;
class GameObject;
class Slider;
class ScrollRect;
class RectTransform;

// Takes touches: a button, a toggle, a slider, a scroll view or an image marked as a target.
bool TakesTouches(const GameObject& o);

// The topmost shown object under (x, y) that takes touches, or nullptr. Layout first.
GameObject* HitTest(float x, float y);
// The same on one canvas only, walking its widgets without gathering them (nothing allocated,
// for a layer that asks every frame a finger is down).
GameObject* HitTest(const Canvas& canvas, float x, float y);

// The value a slider takes for a finger at screen x over its rectangle.
float SliderValueAt(const Slider& slider, float x);

// The scroll view that `o` lies in (or is), if any.
ScrollRect* ScrollOf(const GameObject& o);

// A turn of the mouse wheel over (x, y), in notches (+ away from the player): the scroll view
// there moves a third of its window a notch, + showing what lies to the left. False when no
// scroll view is there.
bool WheelAt(float x, float y, float notches);

// Scrolls the scroll view that `widget` lies in so that the widget is wholly in its window.
void ScrollIntoView(const RectTransform& widget);

class Pointer {
public:
    void Down(float x, float y);
    void Move(float x, float y);
    // Presses the button it went down on, if it is still under the finger and no drag came
    // between; the button, when it took the press (a toggle without a button flips, unreturned).
    GameObject* Up(float x, float y);
    bool down() const { return down_; }
    // The slider the finger holds, if any.
    Slider* sliding() const { return down_ ? slider_.get() : nullptr; }
    // What the finger holds pressed: the widget it went down on, while it is still over it and
    // has not dragged (a front end draws it pressed).
    GameObject* pressed() const;

private:
    static constexpr float kDragPixels = 12;
    bool down_ = false, dragged_ = false;
    float startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    Ref<GameObject> target_;
    Ref<Slider> slider_;
    Ref<ScrollRect> scroll_;
};

}  // namespace kh
