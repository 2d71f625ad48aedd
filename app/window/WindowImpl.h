#pragma once
// The window's state, shared by its files (the frame, the canvas, input, the test hook, shots).
#include <SDL2/SDL.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GlPainter.h"
#include "Overlay2D.h"
#include "Sprites.h"
#include "WindowFront.h"
#include "platform/render/CanvasPass.h"
#include "platform/render/SceneRenderer.h"
#include "platform/text/FontMetrics.h"
#include "platform/ui/Pointer.h"

namespace kh::app {

// The minimap's palette (the window test looks for these colours).
inline constexpr Rgba kGround{70, 110, 50, 255}, kRoad{150, 120, 80, 255}, kLandEdge{90, 70, 40, 255},
    kWater{40, 90, 200, 255}, kRock{120, 120, 120, 255}, kCheck{230, 230, 230, 255}, kArmed{255, 60, 220, 255},
    kFinish{255, 255, 255, 255}, kPickup{60, 200, 220, 255}, kCoin{250, 210, 40, 255}, kTraffic{60, 120, 250, 255},
    kComputer{250, 140, 0, 255}, kTruck{220, 30, 30, 255}, kNose{255, 240, 240, 255}, kCargo{250, 200, 90, 255},
    kMapFrame{30, 30, 40, 255}, kNotice{150, 20, 20, 255};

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
    std::unique_ptr<FontMetrics> font;
    std::unique_ptr<Sprites> sprites;
    std::unique_ptr<GlPainter> painter;
    std::unique_ptr<render::CanvasPass> canvas;
    std::vector<SDL_GameController*> pads;
    bool quit = false;
    bool json = false;
    bool keys[SDL_NUM_SCANCODES] = {};
    float padThrottle = 0, padSteer = 0;
    bool padActive = false;
    // The widgets' finger: the mouse (-1) or the first touch that went down on none held.
    kh::Pointer pointer;
    SDL_FingerID pointerFinger = 0;
    bool pointerIsMouse = false;
    int pointerX = 0, pointerY = 0;  // where the mouse last was, in window units
    float pixels = 1;                // drawing pixels a window unit
    // The keys' focus: a widget of the screen, drawn with its ring once a key has moved or pressed.
    Ref<GameObject> focus;
    bool showFocus = false;
    Screen focusPlace;  // the screen the focus belongs to (its place only)
    Rect minimap;
    bool sceneDrawn = false;
    bool mapWidget = false;                   // the HUD has a minimap widget of its own (drawn on this drive)
    bool mapDrawn = false;                    // ... drawn this frame
    const DrivingView* mapDriving = nullptr;  // while the canvases are drawn in a driving scene
    std::vector<std::string> log;
    // The notice set for drawing, again only when it or the width changes.
    render::TextRun noticeRun;
    std::string noticeText;
    float noticeWidth = 0;
    std::vector<TextLine> lines;
    // The test hook.
    std::vector<ScriptLine> script;
    std::size_t next = 0;
    double waitUntil = 0;
    double awaitSince = -1;
    std::string shot;
    std::string shown;  // what the last drawing showed for `until`: the screen's title, the notice, the texts drawn
    nlohmann::ordered_json marks;  // filled only on a frame that takes a shot

    ~Impl() {
        // The GL objects go while their context is still there.
        painter.reset();
        sprites.reset();
        overlay.reset();
        scene.reset();
        for (auto* p : pads) SDL_GameControllerClose(p);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace kh::app
