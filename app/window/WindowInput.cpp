// The window's input: SDL's events (real ones and the test hook's) into the engine's input
// state, the widgets (through the pointer and the keys' focus) and the driving buttons.
#include <algorithm>

#include "WindowImpl.h"
#include "platform/Engine.h"

namespace kh::app {

namespace {

char KeyChar(SDL_Keycode k) {
    switch (k) {
        case SDLK_p: return 'p';
        case SDLK_r: return 'r';
        case SDLK_x: return 'x';
        case SDLK_c: return 'c';
        default: return 0;
    }
}

// The engine's key codes for the keys the game may read.
bool EngineKey(SDL_Keycode k, KeyCode& out) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: out = KeyCode::Escape; return true;
        case SDLK_SPACE: out = KeyCode::Space; return true;
        case SDLK_RETURN: out = KeyCode::Return; return true;
        case SDLK_UP: out = KeyCode::Up; return true;
        case SDLK_DOWN: out = KeyCode::Down; return true;
        case SDLK_LEFT: out = KeyCode::Left; return true;
        case SDLK_RIGHT: out = KeyCode::Right; return true;
        case SDLK_w: out = KeyCode::W; return true;
        case SDLK_a: out = KeyCode::A; return true;
        case SDLK_s: out = KeyCode::S; return true;
        case SDLK_d: out = KeyCode::D; return true;
        case SDLK_r: out = KeyCode::R; return true;
        case SDLK_p: out = KeyCode::P; return true;
        case SDLK_q: out = KeyCode::Q; return true;
        case SDLK_LSHIFT: out = KeyCode::LeftShift; return true;
        default: return false;
    }
}

}  // namespace

bool WindowFront::Poll() {
    InputState& in = Engine::Current().input();
    // Touches that ended last frame are gone; moving ones rest until they move again.
    std::erase_if(in.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
    for (auto& t : in.touches) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vector3::zero();
    }
    RunScript();
    // Driving: the keys drive and the pause keys act (paused too); the focus moves elsewhere.
    const bool driving = model_.driving.present && (model_.overlay == Overlay::None || model_.overlay == Overlay::Pause);
    SetEngineScreen();
    SDL_Event e;
    for (;;) {
        const double wait = SecondsToNextFrame();
        if (!SDL_WaitEventTimeout(&e, std::max(0, static_cast<int>(wait * 1000)))) {
            if (SecondsToNextFrame() <= 0) break;
            continue;
        }
        OnEvent(e, driving);
    }
    HoldControls();
    FrameStarted();
    return !impl_->quit;
}

void WindowFront::OnEvent(const SDL_Event& e, bool driving) {
    switch (e.type) {
        case SDL_QUIT: impl_->quit = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(e, driving); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: OnMouse(e); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnFinger(e); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN: OnPad(e, driving); break;
        default: break;
    }
}

void WindowFront::OnKey(const SDL_Event& e, bool driving) {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    const bool down = e.type == SDL_KEYDOWN;
    if (e.key.repeat && !down) return;
    const SDL_Keycode k = e.key.keysym.sym;
    if (!e.key.repeat) {
        w.keys[e.key.keysym.scancode] = down;
        if (KeyCode code; EngineKey(k, code)) down ? in.Press(code) : in.Release(code);
    }
    if (!down) return;
    if (k == SDLK_q) w.quit = true;
    const bool live = driving && model_.overlay == Overlay::None;
    if (driving && !e.key.repeat)
        if (char c = KeyChar(k)) KeyboardDriver::Action(c);
    if (live) return;
    // The menus, pop-ups and the pause menu: the keys move the focus and press it; on a
    // slider, left and right move it.
    const bool back = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (k == SDLK_TAB) StepFocus(back ? -1 : 1);
    if (k == SDLK_DOWN) StepFocus(1);
    if (k == SDLK_UP) StepFocus(-1);
    if ((k == SDLK_RIGHT || k == SDLK_LEFT) && !StepFocusedSlider(k == SDLK_RIGHT ? 1 : -1))
        StepFocus(k == SDLK_RIGHT ? 1 : -1);
    if (!e.key.repeat && (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE)) PressFocus();
}

}  // namespace kh::app
