/*
 * Advances time by physics steps and derives tempTime, the value shown, from it. FixedUpdate does
 * nothing until isGameStarted is set or after isGameOver, which it sets itself, so a timed run
 * ends only once. Show writes the label only when the visible text would differ.
 */
#include "level/Timer.h"

#include <cmath>
#include <fmt/core.h>

#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "state/MConstants.h"

void Timer::Awake() { Instance = this; }

std::string Timer::ClockText(float seconds) {
    auto part = [](float v) {
        int n = static_cast<int>(v);  // truncation toward zero
        // The sign is written separately because the width would count it: -5 gives "-05", not
        // "-5".
        return n < 0 ? fmt::format("-{:02}", -n) : fmt::format("{:02}", n);
    };
    return part(seconds / 60.0f) + " : " + part(std::fmod(seconds, 60.0f));
}

void Timer::Show() {
    if (!timerLabel) return;
    const int minutes = static_cast<int>(tempTime / 60.0f), seconds = static_cast<int>(std::fmod(tempTime, 60.0f));
    // Comparing the label's text too means a change made to it elsewhere is overwritten.
    if (minutes == shownMinutes_ && seconds == shownSeconds_ && !shownText_.empty() && timerLabel->text == shownText_)
        return;
    shownMinutes_ = minutes;
    shownSeconds_ = seconds;
    shownText_ = ClockText(tempTime);
    timerLabel->text = shownText_;
}

void Timer::Start() {
    MConstants::isTimeOver = false;
    time = kh::Time::deltaTime();
    tempTime = LevelsManager::instance->CurrentLevel().time - time;
    Show();
}

void Timer::FixedUpdate() {
    if (!LevelsManager::instance || MConstants::isGameOver || !MConstants::isGameStarted) return;
    time += kh::Time::fixedDeltaTime();
    const Level& level = LevelsManager::instance->CurrentLevel();
    // Free mode counts up even on a level marked as timed.
    if (level.isTimedMission && MConstants::CurrentGameMode != GAME_MODES::FREE) {
        // With a limit of 60 and 12.5 s elapsed, 47.5 is left and shows as "00 : 47".
        tempTime = level.time - time;
        // On a survival mission running out of time is the win; the branch below makes it a loss.
        if (tempTime <= 0 && level.isSurvivalMission) {
            tempTime = 0;
            MConstants::isPlayerWin = true;
            MConstants::isGameOver = true;
            HudMenuManager::instance->GameOver();
        } else if (tempTime <= 0) {
            kh::Log::Write("time");
            tempTime = 0;
            auto& hud = *HudMenuManager::instance;
            hud.ReasonToFail->text = hud.FailByTimes;
            MConstants::isPlayerWin = false;
            MConstants::isTimeOver = true;
            MConstants::isGameOver = true;
            hud.GameOver();
        }
    } else {
        tempTime = time;
    }
    Show();
}

// Leaves the label alone; it follows at the next step in which the clock runs.
void Timer::resetTime() {
    MConstants::isTimeOver = false;
    time = 0;
}
