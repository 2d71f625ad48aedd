#pragma once
// The window: the running scene in 3D through the game's active camera (platform/render),
// with the HUD, its minimap (the driving scene from above), the screen's widgets and the
// overlays drawn over it by the 2D pass, all in one OpenGL 3.3 core context of SDL2. Input is
// the keyboard's real key-down and key-up, a game controller, and the mouse or touches for the
// widgets and drags. Closing the window quits the app.
#include <memory>
#include <string>
#include <vector>

#include "FrontEnd.h"

union SDL_Event;

namespace kh::app {

struct Rect;

class WindowFront : public FrontEnd {
public:
    // None when no window can be opened (Error() says why). `script` is a test hook: a file of
    // timed synthetic events and screenshots, fed through SDL's event queue. `json`: stdout
    // carries JSON only, so the run's lines are not printed there when the window closes.
    static std::unique_ptr<WindowFront> Open(const std::string& script, bool json);
    static std::string Error();
    ~WindowFront() override;
    WindowFront(const WindowFront&) = delete;
    WindowFront& operator=(const WindowFront&) = delete;

    bool Poll() override;
    void Log(const std::string& line) override;

    struct Impl;

private:
    explicit WindowFront(std::unique_ptr<Impl> impl);
    void Draw(const ViewModel& model) override;
    // Input (WindowInput.cpp).
    void RunScript();
    void OnEvent(const SDL_Event& e, bool driving);
    void OnKey(const SDL_Event& e, bool driving);
    void OnPointer(const SDL_Event& e);
    // The engine's screen is the window's size in pixels, where touches and canvases lie.
    void SetEngineScreen();
    void OnPad(const SDL_Event& e, bool driving);
    void HoldControls();
    // The 2D pass (WindowScreens.cpp, WindowMinimap.cpp).
    void DrawHud(const ViewModel& m, int width, int height, int scale);
    void DrawMinimap(const DrivingView& d, int width, int height);
    void DrawPause(int width, int height, int scale);
    void DrawScreen(const ViewModel& m, int width, int height, int scale);
    void DrawButtons(const Screen& screen, int x0, int y, int width, int scale);
    void DrawNotice(const std::string& notice, int width, int height, int scale);
    void AddDrawn(const Rect& r, const std::string& name, int button, char action);
    // Screenshots (WindowShot.cpp).
    void TakeShot(const ViewModel& m, int width, int height);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kh::app
