// The test hook: a script's timed lines turned into SDL events (so they take the path real
// events take) and screenshots. Widgets are found by name among those drawn and reachable.
#include <fmt/core.h>
#include <cstdio>
#include <stdexcept>

#include "WindowImpl.h"

namespace kh::app {

namespace {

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

void PushMotion(int x, int y, int dx, int dy, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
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

// Where a named widget is taken by a finger, in window units.
void At(const WindowFront::Impl& w, const std::string& name, int& x, int& y) {
    const render::DrawnWidget* d = w.canvas->FindNamed(name);
    if (!d) throw std::runtime_error("window script: no widget \"" + name + "\" drawn where a finger reaches it");
    x = static_cast<int>(d->grab.x / w.pixels);
    y = static_cast<int>(d->grab.y / w.pixels);
}

// "drag DX DY" from the middle of the window, "drag WIDGET DX DY" from the widget; the button
// stays down until "release".
void DragFrom(const WindowFront::Impl& w, const std::string& arg) {
    int x = 0, y = 0, dx = 0, dy = 0;
    char name[128] = {};
    if (std::sscanf(arg.c_str(), "%d %d", &dx, &dy) == 2) {
        SDL_GetWindowSize(w.window, &x, &y);
        x /= 2;
        y /= 2;
    } else if (std::sscanf(arg.c_str(), "%127s %d %d", name, &dx, &dy) == 3) {
        At(w, name, x, y);
    } else {
        throw std::runtime_error("window script: drag [WIDGET] DX DY, not \"" + arg + "\"");
    }
    PushButton(x, y, true);
    PushMotion(x + dx, y + dy, dx, dy, true);
}

}  // namespace

// What a line waits for (a text shown, a widget drawn) is not there this frame; a minute
// without it is an error.
void WindowFront::Await(const std::string& what) {
    Impl& w = *impl_;
    if (w.awaitSince < 0) w.awaitSince = Seconds();
    if (Seconds() - w.awaitSince > 60)
        throw std::runtime_error(fmt::format("window script: \"{}\" never came (at {})", what, model_.screen.Title()));
}

// The test hook's next lines, in order, as their time comes.
void WindowFront::RunScript() {
    Impl& w = *impl_;
    while (w.next < w.script.size() && Seconds() >= w.waitUntil && w.shot.empty()) {
        const ScriptLine& l = w.script[w.next];
        int x = 0, y = 0;
        if (l.verb == "wait") {
            w.waitUntil = Seconds() + std::stod(l.arg);
        } else if (l.verb == "until") {
            if (w.shown.find(l.arg) == std::string::npos) {
                Await(l.arg);
                break;
            }
            w.awaitSince = -1;
        } else if (l.verb == "down" || l.verb == "up" || l.verb == "tap") {
            const SDL_Scancode sc = SDL_GetScancodeFromName(l.arg.c_str());
            if (l.verb != "up") PushKey(sc, true);
            if (l.verb != "down") PushKey(sc, false);
        } else if (l.verb == "click") {
            // Once the widget is drawn: a screen's buttons may come frames after its title, and a
            // slow machine's frames after the script's wait.
            if (!w.canvas->FindNamed(l.arg)) {
                Await(l.arg);
                break;
            }
            w.awaitSince = -1;
            At(w, l.arg, x, y);
            PushButton(x, y, true);
            PushButton(x, y, false);
        } else if (l.verb == "hover") {
            At(w, l.arg, x, y);
            PushMotion(x, y, 0, 0, false);
        } else if (l.verb == "press") {
            // Held down on the widget (an on-screen pedal) until "release", once it is drawn.
            if (!w.canvas->FindNamed(l.arg)) {
                Await(l.arg);
                break;
            }
            w.awaitSince = -1;
            At(w, l.arg, x, y);
            PushButton(x, y, true);
        } else if (l.verb == "drag") {
            DragFrom(w, l.arg);
        } else if (l.verb == "release") {
            PushButton(w.pointerX, w.pointerY, false);
        } else if (l.verb == "wheel") {
            PushWheel(std::stoi(l.arg));
        } else if (l.verb == "size") {
            if (std::sscanf(l.arg.c_str(), "%d %d", &x, &y) != 2) throw std::runtime_error("window script: size W H");
            SDL_SetWindowSize(w.window, x, y);
        } else if (l.verb == "shot") {
            w.shot = l.arg;
        } else if (l.verb == "quit") {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        } else {
            throw std::runtime_error("window script: unknown verb \"" + l.verb + "\"");
        }
        ++w.next;
    }
}

}  // namespace kh::app
