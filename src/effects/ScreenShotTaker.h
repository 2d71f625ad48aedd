#pragma once
// Developer keys: P slows time to a crawl, R restores it, S saves a screenshot at 4 times the
// screen's resolution into the data folder. Only the first key pressed in a frame acts.
#include <chrono>
#include <string>

#include "platform/Script.h"

class ScreenShotTaker : public kh::Script {
public:
    void Update() override;

    // The screenshot's file: the data folder, then the local time as "yyyy-MM-dd_HH-mm-ss.png".
    static std::string ShotPath(const std::string& dataFolder, std::chrono::system_clock::time_point now);
};
