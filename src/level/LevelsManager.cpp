/*
 * Switches on what the static game mode and level number ask for, and takes the lap count from the
 * player's rank where the list allows.
 */
#include "level/LevelsManager.h"

#include "platform/Time.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void LevelsManager::Awake() {
    instance = this;
    if (MConstants::CurrentGameMode != GAME_MODES::FREE)
        CurrentLevel().gameObject().SetActive(true);
    else if (freeMode)
        freeMode->SetActive(true);
    // Three entries do not cover higher ranks: rank 7 asks for entry 3, gets nothing, and the lap
    // count keeps its earlier value.
    if (PlayerDataController::Instance && ranksList.size() >= 3)
        if (auto laps = LapsForRank(ranksList, PlayerDataController::Instance->playerData.Rank))
            currentLevelsNumbersOfLaps = *laps;
}

std::optional<int> LevelsManager::LapsForRank(const std::vector<int>& ranks, int rank) {
    // Entry 2 is never used: ranks 6 to 8 skip to entry 3.
    std::size_t entry = rank <= 2 ? 0 : rank <= 5 ? 1 : rank <= 8 ? 3 : 4;
    if (entry >= ranks.size()) return std::nullopt;
    return ranks[entry];
}

void LevelsManager::SetStartTime() { startTime = static_cast<float>(kh::Time::time()); }
void LevelsManager::SetEndTime() { endTime = static_cast<float>(kh::Time::time()); }

Level& LevelsManager::CurrentLevel() const {
    return Levels.at(static_cast<std::size_t>(MConstants::CurrentLevelNumber - 1)).Require();
}
