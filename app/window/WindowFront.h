#pragma once
// The window: the view model drawn in 2D with SDL2 (the driving scene from above, the HUD,
// the screen's widgets and the overlays), with the keyboard's real key-down and key-up, a game
// controller, and the mouse or touches for the widgets. Closing the window quits the app.
#include <memory>
#include <string>
#include <vector>

#include "FrontEnd.h"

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
    std::unique_ptr<Impl> impl_;
};

}  // namespace kh::app
