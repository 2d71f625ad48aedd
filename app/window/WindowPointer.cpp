// The mouse, touches and game controllers, and the held driving controls. The mouse and the
// touch screen reach the engine as its touches, in the window's pixels (what the canvases are
// laid out to, Screen::width() by Screen::height()): the left button is finger 0 and each
// finger on the screen one more, so several fingers drive at once (gas and steering); the
// mouse events SDL makes up from a finger are no second finger.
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

// Window coordinates (the mouse's) to pixels.
Vector3 InPixels(SDL_Window* window, int x, int y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy, 0};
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

void WindowFront::OnPointer(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    if (e.type == SDL_MOUSEWHEEL) {
        in.Scroll(static_cast<float>(e.wheel.y));
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
        // The left button is finger 0 (drags turn cameras, hold the pedals), unless SDL made the
        // event up from a finger, which is a touch of its own; a release over the widget it was
        // pressed on taps it, from a finger too.
        const bool finger = (e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) != SDL_TOUCH_MOUSEID &&
                            (e.type == SDL_MOUSEMOTION || e.button.button == SDL_BUTTON_LEFT);
        w.pointerX = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        w.pointerY = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        const Vector3 at = InPixels(w.window, w.pointerX, w.pointerY);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // A press on a widget the window drew is that widget's, not a finger on the HUD beneath.
            bool onDrawn = false;
            for (std::size_t i = 0; i < w.drawnCount && !onDrawn; ++i)
                onDrawn = w.drawn[i].rect.Contains(e.button.x, e.button.y);
            if (finger && !onDrawn) Down(in, 0, at);
            w.pressX = e.button.x;
            w.pressY = e.button.y;
        } else if (e.type == SDL_MOUSEMOTION) {
            if (finger) MoveTouch(in, 0, at, false);
        } else if (e.type == SDL_MOUSEBUTTONUP) {
            if (finger) MoveTouch(in, 0, at, true);
            for (std::size_t i = 0; i < w.drawnCount; ++i) {
                const Drawn& d = w.drawn[i];
                if (!d.rect.Contains(e.button.x, e.button.y) || !d.rect.Contains(w.pressX, w.pressY)) continue;
                if (d.action)
                    KeyboardDriver::Action(d.action);
                else if (d.button >= 0 && d.button < static_cast<int>(model_.screen.buttons.size()))
                    Tap(model_.screen.buttons[static_cast<std::size_t>(d.button)]);
                break;
            }
        }
        return;
    }
    // A finger's place runs 0 to 1 over the window.
    int pw = 0, ph = 0;
    SDL_GetWindowSizeInPixels(w.window, &pw, &ph);
    const Vector3 at{e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph), 0};
    const int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;  // 0 is the mouse
    if (e.type == SDL_FINGERDOWN)
        Down(in, id, at);
    else
        MoveTouch(in, id, at, e.type == SDL_FINGERUP);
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
        if (b == SDL_CONTROLLER_BUTTON_START) KeyboardDriver::Action('p');
        else if (driving && b == SDL_CONTROLLER_BUTTON_Y) KeyboardDriver::Action('r');
        else if (!driving && b == SDL_CONTROLLER_BUTTON_A) PressFocused();
        else if (b == SDL_CONTROLLER_BUTTON_B) BackKey();
        else if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) MoveFocus(1);
        else if (b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) MoveFocus(-1);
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
