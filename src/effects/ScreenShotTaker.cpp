/*
 * Polls three keys each frame and either changes the time scale or saves a picture named after the
 * local time.
 */
#include "effects/ScreenShotTaker.h"

#include <ctime>
#include <fmt/core.h>

#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/ScreenCapture.h"
#include "platform/Time.h"

// tm counts years from 1900 and months from 0, so tm_mon 0 prints as 01. Two shots within the same
// second get the same name.
std::string ScreenShotTaker::ShotPath(const std::string& dataFolder, std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // With a separator: the picture belongs inside the data folder, not beside it.
    return fmt::format("{}/{:04}-{:02}-{:02}_{:02}-{:02}-{:02}.png", dataFolder, local.tm_year + 1900, local.tm_mon + 1,
                       local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void ScreenShotTaker::Update() {
    if (kh::Input::GetKeyDown(kh::KeyCode::P))
        kh::Time::SetTimeScale(0.0001f);
    else if (kh::Input::GetKeyDown(kh::KeyCode::R))
        kh::Time::SetTimeScale(1);
    else if (kh::Input::GetKeyDown(kh::KeyCode::S))
        kh::ScreenCapture::CaptureScreenshot(ShotPath(kh::Application::persistentDataPath(), std::chrono::system_clock::now()), 4);
}
