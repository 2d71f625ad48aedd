#pragma once
// `play --replay FILE`: the recorded run played again with no input of its own, on a
// throwaway data folder holding the profile the run started with, and checked against the
// recording: every second the truck's pose and the cargo, and at the end the whole digest.
#include <string>

#include "Commands.h"

namespace kh::app {

struct ReplayOptions {
    std::string file;
    bool json = false;
    bool log = false;
    std::string front;  // empty: headless; else "window", "terminal" or "auto", at real time
    std::string windowScript;
};

// Exit code: 0 the run ended as recorded (its summary printed), 1 it parted from the
// recording (the step named), 2 the file is no replay this game can play.
int RunReplay(const CommonOptions& common, const ReplayOptions& options);

}  // namespace kh::app
