#pragma once
// Runs of a driving scene from the command line: set up as the menus would, press start,
// drive (our autopilot or the keyboard), and report.
#include <cstdint>
#include <string>

#include "AdsPrintout.h"
#include "Commands.h"

namespace kh::app {

struct PlayOptions {
    std::string mode = "level";
    int level = 1;
    int truck = 0;  // 0: the profile's selection
    std::uint64_t seed = 1;
    bool autopilot = false;
    bool crash = false;
    std::string skill;  // with autopilot: drive as the report's player model of that name
    bool json = false;
    int retries = 0;
    bool next = false;
    bool campaign = false;
    double maxGameSeconds = 900;
    bool unlocked = false;  // play locked trucks and levels (development)
    bool log = false;       // the game's development log lines on stderr
    std::string front = "auto";  // keyboard play: "window", "terminal" or "auto"
    std::string windowScript;   // test hook of the window
    bool doubleReward = false;  // after a win, ask the game-over screen's video for double coins
    AdOptions ads;
    std::string recordFile;   // --record: each run's replay (the file keeps the last)
    std::string ghostFile;    // --ghost: by hand in the window, the truck of this replay beside the player's
    std::string keysFile;     // --keys: keys typed at moments of the run (headless)
    bool keepReplays = true;  // record every run (the level's ghost); off only to measure what it costs
};

// Exit code: 0 every run came to its end, 1 a run did not end in time or failed, 2 bad
// arguments.
int RunPlay(const CommonOptions& common, const PlayOptions& options);

}  // namespace kh::app
