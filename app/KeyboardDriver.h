#pragma once
// Interactive play in a terminal: keys drive the on-screen buttons, and a small top-down
// view with the clock is drawn a few times a second.
#include <string>

namespace kh::app {

class KeyboardDriver {
public:
    KeyboardDriver();
    ~KeyboardDriver();
    KeyboardDriver(const KeyboardDriver&) = delete;
    KeyboardDriver& operator=(const KeyboardDriver&) = delete;

    // Waits up to a frame for keys, applies what was typed since the last call; false once
    // the player quits or the input ends (a pipe or file read to its end).
    bool Poll();
    bool inputEnded() const { return ended_; }

private:
    void Apply(char key);
    void Draw();
    bool raw_ = false;
    double heldUntil_[4] = {0, 0, 0, 0};  // up, down, left, right
    double lastDraw_ = -1;
    bool quit_ = false;
    bool ended_ = false;
};

// The top-down view: the truck, the target and the checkpoints around it, as text lines.
std::string TopDownView(int width, int height, float metresPerCell);

}  // namespace kh::app
