#pragma once
// The app as a phone runs it: the app-start state, then "UIScene", and from there every scene
// change is the game's own. Headless it presses buttons by name in order and prints each
// screen as it changes; in a terminal it is played with the keys.
#include <cstdint>
#include <string>
#include <vector>

#include "AdsPrintout.h"
#include "Commands.h"

namespace kh::app {

struct AppOptions {
    // Widget names pressed in order; kBackKey presses the hardware back key.
    std::vector<std::string> presses;
    bool autopilot = false;
    bool json = false;
    std::uint64_t seed = 1;
    double maxGameSeconds = 900;
    bool log = false;    // the game's development log lines on stderr
    bool quiet = false;  // print nothing but a bad press (the dry run)
    bool interactive = false;
    std::string front = "auto";  // interactive: "window", "terminal" or "auto"
    std::string windowScript;   // test hook of the window
    AdOptions ads;
    // Hand opened addresses to the desktop's opener (xdg-open); otherwise they are only printed.
    bool openLinks = false;
    std::string recordFile;  // each run's replay (the file keeps the last)
    std::string ghostFile;   // by hand in the window: this replay's truck beside the player's
};

inline constexpr const char* kBackKey = "back-key";
// Input presses: "swipe:DX:DY" (one finger, pixels), "scroll:D" (wheel), "key:NAME" (down
// and up), "hold:NAME" / "release:NAME", "slide:WIDGET:VALUE" (a shown slider). Key names:
// R, LeftShift, Escape, Space, Return.

// Exit code: 0 the presses ran (or the app quit), 1 a drive did not end, a scene did not
// come or a save failed, 2 a press named no button of its screen (the message lists the
// buttons there).
int RunAppSession(const CommonOptions& common, const AppOptions& options);

}  // namespace kh::app
