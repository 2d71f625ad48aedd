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

class Pointer {
public:
    void Down(float x, float y);
    void Move(float x, float y);
    // Presses the button it went down on, if it is still under the finger and no drag came between.
    void Up(float x, float y);
    bool down() const { return down_; }

private:
    static constexpr float kDragPixels = 12;
    bool down_ = false, dragged_ = false;
    float startX_ = 0, startY_ = 0, lastX_ = 0;
    Ref<GameObject> target_;
    Ref<Slider> slider_;
    Ref<ScrollRect> scroll_;
};

}  // namespace kh
