/*
 * Turns a press on a level button into a selection, a video request or nothing, by the current
 * mode's progress in the profile. An open level is stored in the profile and in MConstants, then
 * the garage opens through a delayed call. The video's reward comes back through UnlockLevel,
 * which advances the profile, re-reads the selection and refreshes the buttons.
 */
#include "menu/LevelSelectionMenuManager.h"

#include <string>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace {

PlayerDataSerializeable& Profile() { return PlayerDataController::Instance->playerData; }
bool MountainMode() { return MConstants::CurrentGameMode == GAME_MODES::MOUNTAIN_LEVELS; }

}  // namespace

void LevelSelectionMenuManager::Awake() { Instance = this; }

void LevelSelectionMenuManager::OnEnable() {
    playerData = &Profile();
    // Must precede SetScrollView, which computes its position from CurrentLevelNumber.
    MConstants::CurrentLevelNumber = MountainMode() ? playerData->currentSelectMountainLevel : playerData->currentSelectLevel;
    SetScrollView();
}

void LevelSelectionMenuManager::SetScrollView() {
    const float n = static_cast<float>(MConstants::CurrentLevelNumber);
    const float m = static_cast<float>(MConstants::MAX_LEVELS);
    // The position is the level's share of the list, moved back by a tenth up to level 7. If
    // MAX_LEVELS were 20, level 5 would give 0.25 - 0.1 = 0.15 and level 8 would give 0.4.
    ScrollViewContant->horizontalNormalizedPosition = n <= 7 ? n / m - 0.1f : n / m;
}

void LevelSelectionMenuManager::onLevelClick(LevelUIController& c) {
    auto& p = Profile();
    const int id = c.levelID;
    const GAME_MODES mode = MConstants::CurrentGameMode;
    if (mode == GAME_MODES::LEVEL && id <= p.LastUnlockedLevel) {
        p.currentSelectLevel = id;
    } else if (mode == GAME_MODES::MOUNTAIN_LEVELS && id <= p.LastUnlockedMountainLevel) {
        p.currentSelectMountainLevel = id;
    } else {
        // With LastUnlockedLevel at 4, level 5 asks for a video and level 6 does nothing. Neither
        // changes the selection.
        if ((mode == GAME_MODES::LEVEL && id == p.LastUnlockedLevel + 1) ||
            (mode == GAME_MODES::MOUNTAIN_LEVELS && id == p.LastUnlockedMountainLevel + 1))
            UnlockLevelButtonClik();
        return;
    }
    MConstants::CurrentLevelNumber = id;
    SelectEnviornMent();
}

void LevelSelectionMenuManager::SelectEnviornMent() {
    if (AnalyticsScript::instance)
        AnalyticsScript::instance->AddEvent(MountainMode() ? "level_start_m" : "level_start",
                                            {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
    // Sets an environment that passes the 1 to 3 test in LoadLevel; with another number there the
    // garage would not open.
    Profile().CurrentEnvironment = 1;
    // After the press has been handled.
    Invoke("LoadLevel", 0, [this] { LoadLevel(); });
}

void LevelSelectionMenuManager::LoadLevel() {
    const int e = Profile().CurrentEnvironment;
    if (e >= 1 && e <= 3) MainMenuManager::Instance->showMenu(MenuNames::VEHICLE_MENU);
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() {
    AdsManager::instance->ResetBols();
    // Set before the video is requested, so the purpose is already recorded when a reward arrives.
    AdsManager::isUnLockLevel = true;
    AdsManager::instance->ShowRewardedAdd();
}

void LevelSelectionMenuManager::UnlockLevel() {
    UnlockNextLevel(MConstants::CurrentGameMode);
    auto& p = Profile();
    // UnlockNextLevel has just moved the profile's selection, so the shared level number is read
    // again.
    MConstants::CurrentLevelNumber =
        MConstants::CurrentGameMode == GAME_MODES::LEVEL ? p.currentSelectLevel : p.currentSelectMountainLevel;
    for (auto& c : levelsList) c->RefreshState();
}

bool LevelSelectionMenuManager::UnlockNextLevel(GAME_MODES mode) {
    auto* owner = PlayerDataController::Instance.get();
    if (!owner) return false;
    auto& p = owner->playerData;
    // The selection moves up by one, not to the new level.
    const bool level = mode == GAME_MODES::LEVEL;
    // With level 4 unlocked last and level 2 selected, one reward gives 5 and 3.
    AddSaturating(level ? p.LastUnlockedLevel : p.LastUnlockedMountainLevel, 1);
    AddSaturating(level ? p.currentSelectLevel : p.currentSelectMountainLevel, 1);
    owner->Save();
    return true;
}

void LevelSelectionMenuManager::showAd() {
    AdsManager::instance->showMenuInterstitial();
    MainMenuManager::Instance->CloseSubMenu();
}
