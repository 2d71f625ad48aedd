#include "WindowTouch.h"

#include <algorithm>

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

void Move(InputState& in, int id, const Vector3& to, bool up) {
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

void SetEngineScreen(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    ApplicationState& app = Engine::Current().app();
    if (w > 0 && h > 0) {
        app.screenWidth = w;
        app.screenHeight = h;
    }
}

void TouchEvent(SDL_Window* window, const SDL_Event& e, InputState& in) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            const Vector3 at{static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy, 0};
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Down(in, 0, at);
            else
                Move(in, 0, at, true);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Move(in, 0, {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy, 0}, false);
            return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates run 0 to 1 over the window.
            const Vector3 at{e.tfinger.x * static_cast<float>(pw), e.tfinger.y * static_cast<float>(ph), 0};
            const int id = static_cast<int>(e.tfinger.fingerId % 1000000) + 1;  // 0 is the mouse
            if (e.type == SDL_FINGERDOWN)
                Down(in, id, at);
            else
                Move(in, id, at, e.type == SDL_FINGERUP);
            return;
        }
        default: return;
    }
}

}  // namespace kh::app
