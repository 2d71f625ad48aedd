#pragma once
// The window: the running scene in 3D through the game's active camera (platform/render), and
// over it the scenes' canvases as laid out for the window's size (the menus, pop-ups and HUD:
// the canvas pass, drawn by the GL painter with the TrueType font and our SVG art), the
// minimap and the session's notice, all in one OpenGL 3.3 core context of SDL2. Input is the
// keyboard's real key-down and key-up, game controllers, and the mouse or touches, which press,
// drag and scroll the widgets and reach the game as touches. Closing the window quits the app.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FrontEnd.h"

union SDL_Event;

namespace kh {
struct Rect;
}

namespace kh::app {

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
    // Input (WindowInput.cpp, WindowPointer.cpp) and the test hook (WindowScript.cpp).
    void RunScript();
    void Await(const std::string& what);
    void OnEvent(const SDL_Event& e, bool driving);
    void OnKey(const SDL_Event& e, bool driving);
    void OnMouse(const SDL_Event& e);
    void OnFinger(const SDL_Event& e);
    void LiftPointer(float x, float y);
    // The engine's screen is the window's size in pixels, where touches and canvases lie.
    void SetEngineScreen();
    void OnPad(const SDL_Event& e, bool driving);
    void HoldControls();
    // The keys' focus over the drawn widgets (WindowFocus.cpp).
    void StepFocus(int by);
    void PressFocus();
    bool StepFocusedSlider(int steps);
    void KeepFocus();
    // The 2D pass (WindowCanvas.cpp, WindowMinimap.cpp).
    void DrawCanvas(const ViewModel& m, int width, int height);
    void DrawMinimap(const DrivingView& d, const Rect& box);
    bool DrawMapWidget(std::string_view sprite, const Rect& r);
    void DrawNotice(const std::string& notice, int width, int height);
    // Screenshots (WindowShot.cpp).
    void TakeShot(const ViewModel& m, int width, int height);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kh::app
