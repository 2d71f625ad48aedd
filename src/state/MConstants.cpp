/*
 * Resets the run state shared between scenes and turns an environment number and level into a
 * scene name. A mode goes through EnvironmentNumberFor first, then SceneBy picks the scene; only
 * environment 2 depends on the level, by whether it is in the caller's list of snow levels.
 */
#include "state/MConstants.h"

#include <algorithm>
#include <array>

#include "platform/Settings.h"

void MConstants::ResetToInitial() {
    CurrentLevelNumber = 1;
    doublreward = 0;
    isPlayerWin = false;
    isGameOver = false;
    isGoodDown = false;
    RATE_US = StorePage(kh::Settings::Get("store_host"), kh::Settings::Get("app_package"));
    isPassengerPicked = false;
    isPassengerMissed = false;
    isGameStarted = false;
    isTimeOver = false;
    ISNATIVE_AD_LOADED = false;
    CurrentGameMode = GAME_MODES::LEVEL;
}

std::string MConstants::StorePage(const std::string& host, const std::string& packageId) {
    return "https://" + host + "/store/apps/details?id=" + packageId;
}

int EnvironmentNumberFor(GAME_MODES mode) {
    switch (mode) {
        case GAME_MODES::LEVEL: return 1;
        case GAME_MODES::MOUNTAIN_LEVELS: return 2;
        case GAME_MODES::FREE: return 3;
    }
    // Reached by a value outside the enum; SceneBy has no case for 0, so such a mode gives no
    // scene.
    return 0;
}

namespace {

template <std::size_t N>
const std::string& MountainScene(const std::array<int, N>& snowLevels, int levelNumber) {
    // A level that is not listed, even one out of range, gets MountainEnv6.
    bool snow = std::find(snowLevels.begin(), snowLevels.end(), levelNumber) != snowLevels.end();
    return snow ? MConstants::MountainEnv : MConstants::MountainEnv6;
}

std::optional<std::string> SceneBy(int environmentNumber, const std::string& mountain) {
    switch (environmentNumber) {
        case 1: return MConstants::OffCityEnv;
        case 2: return mountain;
        case 3: return MConstants::FreeModeEnv;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> DrivingSceneFor(int environmentNumber, int levelNumber) {
    static constexpr std::array<int, 10> snow{1, 2, 4, 5, 7, 9, 11, 13, 15, 19};
    return SceneBy(environmentNumber, MountainScene(snow, levelNumber));
}

std::optional<std::string> DrivingSceneForMode(GAME_MODES mode, int levelNumber) {
    return DrivingSceneFor(EnvironmentNumberFor(mode), levelNumber);
}

std::optional<std::string> EnvironmentMenuSceneFor(int environmentNumber, int levelNumber) {
    // Differs from the driving list: level 2 is snow when driven but summer here, and level 10 is
    // the reverse.
    static constexpr std::array<int, 8> snow{1, 4, 5, 7, 10, 12, 13, 15};
    return SceneBy(environmentNumber, MountainScene(snow, levelNumber));
}
