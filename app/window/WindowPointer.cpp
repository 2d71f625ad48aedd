// The mouse, touches and game controllers, and the held driving controls. The mouse and the
// touch screen reach the engine as its touches, in the window's pixels (what the canvases are
// laid out to, Screen::width() by Screen::height()): the left button is finger 0 and each
// finger on the screen one more, so several fingers drive at once (gas and steering); the
// mouse events SDL makes up from a finger are no second finger. The mouse, or the first finger
// down while nothing holds the widgets, is also the widgets' pointer: it presses buttons, drags
// sliders and scrolls lists.
#include <algorithm>
#include <cmath>

#include "WindowImpl.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "replay/InputLog.h"

namespace kh::app {

namespace {

Touch* Finger(InputState& in, int id) {
    auto it = std::find_if(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    return it == in.touches.end() ? nullptr : &*it;
}

void Down(InputState& in, int id, const Vector3& at) {
    // A finger that went down again before its lift was seen starts afresh.
    if (Touch* t = Finger(in, id))
        *t = {id, at, Vector3::zero(), Touch::Phase::Began};
    else
        in.touches.push_back({id, at, Vector3::zero(), Touch::Phase::Began});
}

void MoveTouch(InputState& in, int id, const Vector3& to, bool up) {
    Touch* t = Finger(in, id);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (to - t->position);
    t->position = to;
    // A finger that went down this frame has begun, however it moved since: what takes a
    // finger only as it goes down (the steering wheel) must see it so.
    if (up)
        t->phase = Touch::Phase::Ended;
    else if (t->phase != Touch::Phase::Began)
        t->phase = Touch::Phase::Moved;
}

}  // namespace

void WindowFront::SetEngineScreen() {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(impl_->window, &w, &h);
    ApplicationState& app = Engine::Current().app();
    if (w > 0 && h > 0) {
        app.screenWidth = w;
        app.screenHeight = h;
    }
}

// The widgets' finger lifted: what it pressed or slid is told to the run's recorder, as any
// input that reaches the game is.
void WindowFront::LiftPointer(float x, float y) {
    Impl& w = *impl_;
    Slider* slider = w.pointer.sliding();
    if (GameObject* tapped = w.pointer.Up(x, y)) replay::InputLog::Tap(*tapped);
    if (slider) replay::InputLog::Slide(slider->gameObject(), slider->value());
}

void WindowFront::OnMouse(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    // A touch arrives as itself (OnFinger); SDL's mouse made of it would be a second finger.
    if ((e.type == SDL_MOUSEWHEEL    ? e.wheel.which
         : e.type == SDL_MOUSEMOTION ? e.motion.which
                                     : e.button.which) == SDL_TOUCH_MOUSEID)
        return;
    if (e.type == SDL_MOUSEWHEEL) {
        // Over a list the wheel scrolls it; elsewhere the game reads it (the garage camera's zoom).
        const float notches = static_cast<float>(e.wheel.y - e.wheel.x);
        const float px = static_cast<float>(w.pointerX) * w.pixels, py = static_cast<float>(w.pointerY) * w.pixels;
        if (!WheelAt(px, py, notches)) in.Scroll(static_cast<float>(e.wheel.y));
        return;
    }
    w.pointerX = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    w.pointerY = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    const Vector3 at{static_cast<float>(w.pointerX) * w.pixels, static_cast<float>(w.pointerY) * w.pixels, 0};
    const bool left = e.type == SDL_MOUSEMOTION || e.button.button == SDL_BUTTON_LEFT;
    if (!left) return;
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        Down(in, 0, at);
        if (!w.pointer.down() && !replay::InputLog::Locked()) {
            w.pointer.Down(at.x, at.y);
            w.pointerIsMouse = true;
            w.showFocus = false;
        }
    } else if (e.type == SDL_MOUSEMOTION) {
        MoveTouch(in, 0, at, false);
        if (w.pointerIsMouse) w.pointer.Move(at.x, at.y);
    } else {
        MoveTouch(in, 0, at, true);
        if (w.pointerIsMouse) {
            w.pointerIsMouse = false;
            LiftPointer(at.x, at.y);
        }
    }
}

void WindowFront::OnFinger(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    // A finger's place runs 0 to 1 over the window.
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w.window, &pw, &ph);
    const Vector3 at{e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph), 0};
    const int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;  // 0 is the mouse
    const bool holds = !w.pointerIsMouse && w.pointer.down() && w.pointerFinger == e.tfinger.fingerId;
    if (e.type == SDL_FINGERDOWN) {
        Down(in, id, at);
        if (!w.pointer.down() && !replay::InputLog::Locked()) {
            w.pointer.Down(at.x, at.y);
            w.pointerFinger = e.tfinger.fingerId;
            w.pointerIsMouse = false;
            w.showFocus = false;
        }
        return;
    }
    MoveTouch(in, id, at, e.type == SDL_FINGERUP);
    if (holds) w.pointer.Move(at.x, at.y);
    if (e.type == SDL_FINGERUP && holds) LiftPointer(at.x, at.y);
}

void WindowFront::OnPad(const SDL_Event& e, bool driving) {
    Impl& w = *impl_;
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) w.pads.push_back(pad);
    } else if (e.type == SDL_CONTROLLERAXISMOTION) {
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) w.padSteer = std::fabs(v) < 0.15f ? 0 : v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) w.padThrottle = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) w.padThrottle = -v;
        w.padActive = std::fabs(w.padSteer) > 0 || std::fabs(w.padThrottle) > 0.05f;
    } else {
        const auto b = e.cbutton.button;
        const bool live = driving && model_.overlay == Overlay::None;
        if (b == SDL_CONTROLLER_BUTTON_START) KeyboardDriver::Action('p');
        else if (live && b == SDL_CONTROLLER_BUTTON_Y)
            KeyboardDriver::Action('r');
        else if (!live && b == SDL_CONTROLLER_BUTTON_A)
            PressFocus();
        else if (b == SDL_CONTROLLER_BUTTON_B) BackKey();
        else if (!live && (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN))
            StepFocus(1);
        else if (!live && (b == SDL_CONTROLLER_BUTTON_DPAD_UP))
            StepFocus(-1);
        else if (!live && (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT)) {
            const int by = b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? 1 : -1;
            if (!StepFocusedSlider(by)) StepFocus(by);
        }
    }
}

void WindowFront::HoldControls() {
    const Impl& w = *impl_;
    const bool* k = w.keys;
    if (w.padActive)
        driver_.Set(w.padThrottle, w.padSteer);
    else
        driver_.Hold(k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP], k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN],
                     k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT], k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]);
}

}  // namespace kh::app
