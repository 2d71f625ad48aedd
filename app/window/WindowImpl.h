#pragma once
// The window's state, shared by its files (input, 2D pass, screenshots).
#include <SDL2/SDL.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Overlay2D.h"
#include "WindowFront.h"
#include "platform/render/SceneRenderer.h"

namespace kh::app {

// The palette of the 2D pass (the window test looks for some of these colours).
inline constexpr Rgb kGround{70, 110, 50}, kRoad{150, 120, 80}, kLandEdge{90, 70, 40}, kWater{40, 90, 200}, kRock{120, 120, 120},
    kCheck{230, 230, 230}, kArmed{255, 60, 220}, kFinish{255, 255, 255}, kPickup{60, 200, 220}, kCoin{250, 210, 40},
    kTraffic{60, 120, 250}, kComputer{250, 140, 0}, kTruck{220, 30, 30}, kNose{255, 240, 240}, kCargo{250, 200, 90},
    kPanel{30, 30, 40}, kButton{70, 90, 140}, kButtonOff{80, 80, 80}, kFocus{255, 220, 0}, kText{255, 255, 255},
    kMenuBack{25, 45, 70}, kNotice{150, 20, 20};

// A widget or key drawn this frame, where a click finds it.
struct Drawn {
    Rect rect;
    std::string name;
    int button = -1;  // index into the screen's buttons, or -1 for a pause key
    char action = 0;
};

struct ScriptLine {
    std::string verb, arg;
};

const char* OverlayName(Overlay o);
double Seconds();

struct WindowFront::Impl {  // NOLINT(bugprone-exception-escape): flags the json member's destructor
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<render::SceneRenderer> scene;
    std::unique_ptr<Overlay2D> overlay;
    std::vector<SDL_GameController*> pads;
    bool quit = false;
    bool json = false;
    bool keys[SDL_NUM_SCANCODES] = {};
    float padThrottle = 0, padSteer = 0;
    bool padActive = false;
    int pressX = -1, pressY = -1;      // where the mouse button went down
    int pointerX = 0, pointerY = 0;    // where the mouse last was
    // Widgets drawn this frame: the first `drawnCount` entries (kept, so their names reuse
    // their storage from frame to frame).
    std::vector<Drawn> drawn;
    std::size_t drawnCount = 0;
    Rect panel;
    Rect minimap;
    bool sceneDrawn = false;
    std::vector<std::string> log;
    std::string text;  // a line of the HUD, built in place each frame
    // The test hook.
    std::vector<ScriptLine> script;
    std::size_t next = 0;
    double waitUntil = 0;
    double awaitSince = -1;
    std::string shot;
    std::string shown;  // what the last drawing showed for `until`: the screen's title and the notice
    nlohmann::ordered_json marks;  // filled only on a frame that takes a shot

    ~Impl() {
        // The GL objects go while their context is still there.
        overlay.reset();
        scene.reset();
        for (auto* p : pads) SDL_GameControllerClose(p);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    const Drawn* DrawnNamed(const std::string& name) const {
        for (std::size_t i = 0; i < drawnCount; ++i)
            if (drawn[i].name == name) return &drawn[i];
        return nullptr;
    }
};

}  // namespace kh::app
