// The window's input: SDL's events (real ones and the test hook's) into the engine's input
// state, the widgets' taps and the driving buttons.
#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <stdexcept>

#include "WindowImpl.h"
#include "level/HudMenuManager.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/ui/Canvas.h"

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

void PushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
}

void PushButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = 1;
    SDL_PushEvent(&e);
}

void PushMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void PushWheel(int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = dy;
    SDL_PushEvent(&e);
}

// "drag DX DY": the left button down mid-screen, moved by (DX, DY) pixels in steps of one frame each.
void PushDrag(SDL_Window* window, const std::string& arg) {
    int dx = 0, dy = 0, w = 0, h = 0;
    if (std::sscanf(arg.c_str(), "%d %d", &dx, &dy) != 2) throw std::runtime_error("window script: drag DX DY, not \"" + arg + "\"");
    SDL_GetWindowSize(window, &w, &h);
    PushButton(w / 2, h / 2, true);
    PushMotion(w / 2 + dx, h / 2 + dy, dx, dy);
}

// "press PATH": the left button held down on a widget of the HUD's canvas (an on-screen pedal),
// where the HUD lays it out for the window's pixels; `release` lets it go.
void PushPress(SDL_Window* window, const std::string& path) {
    auto* hud = HudMenuManager::instance.get();
    Transform* t = hud ? hud->transform().Find(path) : nullptr;
    auto* canvas = hud ? hud->GetComponent<Canvas>() : nullptr;
    auto* rt = t ? t->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!rt || !canvas) throw std::runtime_error("window script: no HUD widget \"" + path + "\"");
    canvas->Layout(kh::Screen::width(), kh::Screen::height());
    int ww = 0, pw = 0, h = 0;
    SDL_GetWindowSize(window, &ww, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &h);
    const float toWindow = pw > 0 ? static_cast<float>(ww) / static_cast<float>(pw) : 1;
    const Vector2 c = rt->screenRect().center();
    PushButton(static_cast<int>(c.x * toWindow), static_cast<int>(c.y * toWindow), true);
}

}  // namespace

// The test hook's next lines, in order, as their time comes.
void WindowFront::RunScript() {
    Impl& w = *impl_;
    while (w.next < w.script.size() && Seconds() >= w.waitUntil && w.shot.empty()) {
        const ScriptLine& l = w.script[w.next];
        if (l.verb == "wait") {
            w.waitUntil = Seconds() + std::stod(l.arg);
        } else if (l.verb == "until") {
            if (w.shown.find(l.arg) == std::string::npos) {
                if (w.awaitSince < 0) w.awaitSince = Seconds();
                if (Seconds() - w.awaitSince > 60)
                    throw std::runtime_error(fmt::format("window script: \"{}\" never came (at {})", l.arg, model_.screen.Title()));
                break;
            }
            w.awaitSince = -1;
        } else if (l.verb == "down" || l.verb == "up" || l.verb == "tap") {
            const SDL_Scancode sc = SDL_GetScancodeFromName(l.arg.c_str());
            if (l.verb != "up") PushKey(sc, true);
            if (l.verb != "down") PushKey(sc, false);
        } else if (l.verb == "click") {
            const Drawn* d = w.DrawnNamed(l.arg);
            if (!d) throw std::runtime_error("window script: no widget \"" + l.arg + "\" drawn");
            PushButton(d->rect.x + d->rect.w / 2, d->rect.y + d->rect.h / 2, true);
            PushButton(d->rect.x + d->rect.w / 2, d->rect.y + d->rect.h / 2, false);
        } else if (l.verb == "drag") {
            PushDrag(w.window, l.arg);
        } else if (l.verb == "press") {
            PushPress(w.window, l.arg);
        } else if (l.verb == "release") {
            PushButton(w.pointerX, w.pointerY, false);
        } else if (l.verb == "wheel") {
            PushWheel(std::stoi(l.arg));
        } else if (l.verb == "shot") {
            w.shot = l.arg;
        } else if (l.verb == "quit") {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        ++w.next;
    }
}

bool WindowFront::Poll() {
    InputState& in = Engine::Current().input();
    // Touches that ended last frame are gone; moving ones rest until they move again.
    std::erase_if(in.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
    for (auto& t : in.touches) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vector3::zero();
    }
    RunScript();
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
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnPointer(e); break;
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
    if (e.key.repeat) return;
    w.keys[e.key.keysym.scancode] = down;
    if (KeyCode k; EngineKey(e.key.keysym.sym, k)) down ? in.Press(k) : in.Release(k);
    if (!down) return;
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_q) w.quit = true;
    if (driving) {
        if (char c = KeyChar(k)) KeyboardDriver::Action(c);
    } else {
        if (k == SDLK_TAB || k == SDLK_DOWN || k == SDLK_RIGHT) MoveFocus((SDL_GetModState() & KMOD_SHIFT) ? -1 : 1);
        if (k == SDLK_UP || k == SDLK_LEFT) MoveFocus(-1);
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) PressFocused();
    }
}

}  // namespace kh::app
