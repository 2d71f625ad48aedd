#pragma once
// Screenshot capture: a picture of the current view, drawn by the stand-in from above (the
// ground, roads, water, rocks and "Land", vehicles, checkpoints, tyre tracks) around the main
// camera, written as a PNG.
#include <string>

namespace kh {

class ScreenCapture {
public:
    // The picture is the screen's size divided by kScreenDivisor, times `superSize` (1 or more).
    static constexpr int kScreenDivisor = 8;
    static constexpr float kMetresAcross = 160;  // world width the picture covers at any size

    // Writes the picture to `path`; false (and a log line) when it cannot be written.
    static bool CaptureScreenshot(const std::string& path, int superSize = 1);
};

}  // namespace kh
