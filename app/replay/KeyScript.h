#pragma once
// Keys typed at moments of a run, for headless runs that drive as a player at the terminal
// does (the committed replays are recorded from these). A line is `SECONDS KEY...`: seconds
// of the game's real time after the start press, then keys as the terminal reads them (w s a
// d steps, `space`, r p x c), or `hands` / `hands-fast` / `hands-off`: from then on the
// throttle and steering keys follow our driver's wishes as a player's hands would, one step of
// each at most every 0.2 s (`hands-fast`: as a reckless player, fast into the turns and
// braking late). `#` starts a comment.
#include <memory>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "KeyboardDriver.h"

namespace kh::app::replay {

class KeyScript {
public:
    // std::invalid_argument naming the file and line on a bad one.
    static KeyScript Read(const std::string& path);
    explicit KeyScript(const std::string& text, const std::string& name = "keys");

    // Before each frame of the run: the keys whose moment has come, then the held controls to
    // the driving buttons.
    void Drive(float dt);
    bool done() const { return next_ >= lines_.size(); }

private:
    enum class Hands { Off, Follow, Fast };
    struct Line {
        double at = 0;
        std::vector<std::string> keys;
    };
    void Type(const std::string& key);
    void FollowHands(float dt);
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    double clock_ = -1;  // since the start press; -1 before it
    KeyboardDriver driver_;
    std::unique_ptr<Autopilot> pilot_ = std::make_unique<Autopilot>();
    Hands hands_ = Hands::Off;
    int look_ = 0;  // frames to the hands' next look
};

}  // namespace kh::app::replay
