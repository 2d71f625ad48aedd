/*
 * Holds the driving buttons off until StartGame, then gives them back through Counter. Start sets
 * count to 5, which Counter treats as a finished countdown, so the buttons return at once. With
 * count below 4, Counter and DecrementCount call each other in turn, one label every two seconds.
 */
#include "level/ReadyToGO.h"

#include "level/LevelsManager.h"
#include "platform/Time.h"
#include "state/MConstants.h"

void ReadyToGO::Start() {
    count = 5;
    MConstants::isGameStarted = false;
    MissionInfo->SetActive(true);
    rcMobileButton->DisableButtons();
    rcMobileButton->SetEnabled(false);
}

void ReadyToGO::StartGame() {
    MConstants::isGameStarted = true;
    MissionInfo->SetActive(false);
    readyToGo();
}

void ReadyToGO::readyToGo() {
    blackImage->SetActive(true);
    Counter();
}

void ReadyToGO::Counter() {
    // Labels 0 to 3 are the countdown; 4 or more releases the truck.
    if (count >= 4) {
        for (auto& label : TextArray) label->SetActive(false);
        rcMobileButton->SetEnabled(true);
        rcMobileButton->EnableButtons();
        blackImage->SetActive(false);
        return;
    }
    blackImage->SetActive(false);
    blackImage->SetActive(true);
    for (auto& label : TextArray) label->SetActive(false);
    TextArray.at(static_cast<std::size_t>(count))->SetActive(true);
    ++count;
    // count is already raised here, so label 0 goes with camera 1.
    LevelsManager::instance->CurrentLevel().ActiveCamera(count);
    StartCoroutine(DecrementCount());
}

kh::Routine ReadyToGO::DecrementCount() {
    // Polls real time each frame, so the countdown runs while the game is frozen.
    const double until = kh::Time::realtimeSinceStartup() + 2.0;
    while (kh::Time::realtimeSinceStartup() < until) co_await kh::NextFrame{};
    Counter();
}
