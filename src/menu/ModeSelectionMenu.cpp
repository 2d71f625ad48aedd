/*
 * Sets the game mode and opens the menu that follows from it. On enable it updates the endless
 * lock from the profile, and if a menu ad is ready it covers the menu with the VIEWING_AD panel
 * until showAd has run. A button press goes through SelectMode to LoadLevel and is then reported
 * to analytics.
 */
#include "menu/ModeSelectionMenu.h"

#include <string>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "menu/MainMenuManager.h"
#include "platform/Log.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void ModeSelectionMenu::UnlockEndlessIfEarned() {
    const auto& p = PlayerDataController::Instance->playerData;
    // Progress in one mode is enough: level 5 in either hides the overlay, level 4 in both does
    // not. The overlay is never put back here.
    if (p.LastUnlockedLevel > 4 || p.LastUnlockedMountainLevel > 4) lockOverlay->SetActive(false);
}

void ModeSelectionMenu::OnEnable() {
    UnlockEndlessIfEarned();
    if (AdsManager::instance->isMenuAdReadyToShow()) {
        MainMenuManager::Instance->showSubMenu(SubMenuNames::VIEWING_AD);
        // The half second lets the panel appear before the interstitial; showAd then closes the
        // panel.
        Invoke("showAd", 0.5f, [this] { showAd(); });
    }
    AdsManager::instance->RequestBanner();
}

void ModeSelectionMenu::showAd() {
    AdsManager::instance->showMenuInterstitial();
    MainMenuManager::Instance->CloseSubMenu();
}

void ModeSelectionMenu::SelectMode(int id) {
    LoadLevel(id);
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("SelectMode", {{"GameMode", std::to_string(id)}});
}

void ModeSelectionMenu::LoadLevel(int id) {
    auto& menu = *MainMenuManager::Instance;
    switch (id) {
        case 3:
            // The mode is written before showMenu, because the level list reads it as it is
            // enabled.
            MConstants::CurrentGameMode = GAME_MODES::MOUNTAIN_LEVELS;
            menu.showMenu(MenuNames::ENVIORNMENT_SELECTION);
            break;
        case 2:
            MConstants::CurrentGameMode = GAME_MODES::LEVEL;
            menu.showMenu(MenuNames::ENVIORNMENT_SELECTION);
            break;
        case 1:
            MConstants::CurrentGameMode = GAME_MODES::FREE;
            menu.showMenu(MenuNames::VEHICLE_MENU);
            break;
        // An unknown id changes neither mode nor menu, though SelectMode still sends its event.
        default: break;
    }
}

void ModeSelectionMenu::showEndlessLockInfo() { endlessModeInfo->SetActive(true); }
void ModeSelectionMenu::hideEndlessLockInfo() { endlessModeInfo->SetActive(false); }

void ModeSelectionMenu::OnTestBuildUnlockClick() {
    ++clickCount;
    kh::Log::Write(" Click " + std::to_string(clickCount));
    // Presses 1 to 50 end here, having only been counted and logged.
    if (clickCount < kTestUnlockPresses) return;
    auto& owner = *PlayerDataController::Instance;
    auto& p = owner.playerData;
    p.LastUnlockedLevel = p.LastUnlockedMountainLevel = 25;
    p.PlayerGold = p.PlayerCash = 50000;
    owner.Save();
    MainMenuManager::Instance->RefreshData();
    // Run again because the overlay is otherwise updated only on enable; with 25 levels open it
    // goes away at once.
    UnlockEndlessIfEarned();
}
