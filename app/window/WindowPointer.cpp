// The mouse, touches and game controllers, and the held driving controls.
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

void WindowFront::OnPointer(const SDL_Event& e) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    if (e.type == SDL_MOUSEWHEEL) {
        in.Scroll(static_cast<float>(e.wheel.y));
    } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
        // The mouse is finger 0; it reaches the game as a touch (drags turn cameras), and a
        // release over the widget it was pressed on taps it.
        Touch* finger = Finger(in, 0);
        w.pointerX = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        w.pointerY = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            in.touches.push_back({0, {static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0}, Vector3::zero(), Touch::Phase::Began});
            w.pressX = e.button.x;
            w.pressY = e.button.y;
        } else if (e.type == SDL_MOUSEMOTION && finger) {
            MoveTouch(*finger, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), 0});
        } else if (e.type == SDL_MOUSEBUTTONUP) {
            if (finger) finger->phase = Touch::Phase::Ended;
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
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    const Vector3 at{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), 0};
    const int id = static_cast<int>(e.tfinger.fingerId) + 1;
    Touch* t = Finger(in, id);
    if (e.type == SDL_FINGERDOWN) {
        in.touches.push_back({id, at, Vector3::zero(), Touch::Phase::Began});
    } else if (t) {
        MoveTouch(*t, at);
        if (e.type == SDL_FINGERUP) t->phase = Touch::Phase::Ended;
    }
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
