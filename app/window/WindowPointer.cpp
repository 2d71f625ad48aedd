// The mouse, touches and game controllers, and the held driving controls. The mouse is finger
// 0 of the engine's touches and each touch a finger after it (so drags turn the cameras and
// hold the on-screen pedals); the mouse, or the first finger down while nothing holds the
// widgets, is also the widgets' pointer: it presses buttons, drags sliders and scrolls lists.
#include <algorithm>
#include <cmath>

#include "WindowImpl.h"
#include "platform/Engine.h"

namespace kh::app {

namespace {

Touch* Finger(InputState& in, int id) {
    auto it = std::find_if(in.touches.begin(), in.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
    return it == in.touches.end() ? nullptr : &*it;
}

void MoveTouch(Touch& t, const Vector3& to) {
    t.deltaPosition = t.deltaPosition + (to - t.position);
    t.position = to;
    t.phase = Touch::Phase::Moved;
}

}  // namespace

void WindowFront::OnMouse(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    // A touch arrives as itself (OnFinger); SDL's mouse made of it would be a second finger.
    if ((e.type == SDL_MOUSEWHEEL ? e.wheel.which : e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID)
        return;
    if (e.type == SDL_MOUSEWHEEL) {
        // Over a list the wheel scrolls it; elsewhere the game reads it (the garage camera's zoom).
        const float notches = static_cast<float>(e.wheel.y - e.wheel.x);
        if (!WheelAt(static_cast<float>(w.pointerX), static_cast<float>(w.pointerY), notches))
            in.Scroll(static_cast<float>(e.wheel.y));
        return;
    }
    const int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x, y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    const Vector3 at{static_cast<float>(x), static_cast<float>(y), 0};
    w.pointerX = x;
    w.pointerY = y;
    Touch* finger = Finger(in, 0);
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        if (!finger) in.touches.push_back({0, at, Vector3::zero(), Touch::Phase::Began});
        if (!w.pointer.down()) {
            w.pointer.Down(at.x, at.y);
            w.pointerIsMouse = true;
            w.showFocus = false;
        }
    } else if (e.type == SDL_MOUSEMOTION && finger) {
        MoveTouch(*finger, at);
        if (w.pointerIsMouse) w.pointer.Move(at.x, at.y);
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        if (finger) {
            MoveTouch(*finger, at);
            finger->phase = Touch::Phase::Ended;
        }
        if (w.pointerIsMouse) {
            w.pointerIsMouse = false;
            w.pointer.Up(at.x, at.y);
        }
    }
}

void WindowFront::OnFinger(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    const Vector3 at{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), 0};
    const int id = static_cast<int>(e.tfinger.fingerId) + 1;
    Touch* t = Finger(in, id);
    const bool holds = !w.pointerIsMouse && w.pointer.down() && w.pointerFinger == e.tfinger.fingerId;
    if (e.type == SDL_FINGERDOWN) {
        if (!t) in.touches.push_back({id, at, Vector3::zero(), Touch::Phase::Began});
        if (!w.pointer.down()) {
            w.pointer.Down(at.x, at.y);
            w.pointerFinger = e.tfinger.fingerId;
            w.pointerIsMouse = false;
            w.showFocus = false;
        }
        return;
    }
    if (t) MoveTouch(*t, at);
    if (holds) w.pointer.Move(at.x, at.y);
    if (e.type != SDL_FINGERUP) return;
    if (t) t->phase = Touch::Phase::Ended;
    if (holds) w.pointer.Up(at.x, at.y);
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
        else if (live && b == SDL_CONTROLLER_BUTTON_Y) KeyboardDriver::Action('r');
        else if (!live && b == SDL_CONTROLLER_BUTTON_A) PressFocus();
        else if (b == SDL_CONTROLLER_BUTTON_B) BackKey();
        else if (!live && (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN)) StepFocus(1);
        else if (!live && (b == SDL_CONTROLLER_BUTTON_DPAD_UP)) StepFocus(-1);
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
