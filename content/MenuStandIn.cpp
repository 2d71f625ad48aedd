/*
 * Turns the one-shot navigation flags on MainMenuManager into a landing place each time the object
 * is enabled, clearing the ones it acts on so they do not steer the next entry too. On the way to
 * the level list it also settles the global game mode and level number.
 */
#include "content/MenuStandIn.h"

#include "menu/MainMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void MenuStandIn::Awake() { instance = this; }

void MenuStandIn::OnEnable() {
    landing = Landing::MainMenu;
    if (MainMenuManager::isGoToGrage) {
        MainMenuManager::isGoToGrage = false;
        // Campaign wins when both flags are set; with neither, the current mode stays as it was.
        if (MainMenuManager::isGoToCampaign)
            MConstants::CurrentGameMode = GAME_MODES::LEVEL;
        else if (MainMenuManager::isGoToMountain)
            MConstants::CurrentGameMode = GAME_MODES::MOUNTAIN_LEVELS;
        MainMenuManager::isGoToMountain = MainMenuManager::isGoToCampaign = false;
        landing = Landing::LevelList;
        // Opening the level list preselects the mode's current level.
        if (PlayerDataController::Instance) {
            const auto& p = PlayerDataController::Instance->playerData;
            MConstants::CurrentLevelNumber = MConstants::CurrentGameMode == GAME_MODES::MOUNTAIN_LEVELS
                                                 ? p.currentSelectMountainLevel
                                                 : p.currentSelectLevel;
        }
    }
    // Tested last, so a mode screen request overrides the level list, while the mode and level
    // number set above remain.
    if (MainMenuManager::isModeScreen) {
        MainMenuManager::isModeScreen = false;
        landing = Landing::ModeScreen;
    }
}
