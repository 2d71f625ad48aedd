/*
 * Fills the labels once, at Start: a fixed line for free drive, otherwise the level's MissionInfo.
 * The second path needs LevelsManager::instance to be set by then.
 */
#include "menu/MissionStatementController.h"

#include "level/LevelsManager.h"
#include "state/MConstants.h"

void MissionStatementController::Start() {
    if (MConstants::CurrentGameMode != GAME_MODES::FREE)
        SetMissionText();
    else
        Write(kFreeDriveMission);
}

void MissionStatementController::SetMissionText() {
    // Level numbers count from 1, so level 1 is entry 0.
    const auto& level = LevelsManager::instance->Levels.at(static_cast<std::size_t>(MConstants::CurrentLevelNumber - 1));
    Write(level->MissionInfo);
}

void MissionStatementController::Write(const std::string& text) {
    for (auto& label : missionText) label->text = text;
}
