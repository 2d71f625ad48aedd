/*
 * Draws one level button from the profile and the current game mode. OnEnable and the level list's
 * UnlockLevel both end in RefreshState, which compares levelID with the mode's last unlocked and
 * selected levels and sets the pictures and the button's interactable state to match.
 */
#include "menu/LevelUIController.h"

#include "ads/AdsManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void LevelUIController::OnEnable() {
    playerData = &PlayerDataController::Instance->playerData;
    RefreshState();
}

void LevelUIController::RefreshState() {
    // A video reward may reach a button that has never been shown.
    if (!playerData) playerData = &PlayerDataController::Instance->playerData;
    const bool levelMode = MConstants::CurrentGameMode == GAME_MODES::LEVEL;
    const int last = levelMode ? playerData->LastUnlockedLevel : playerData->LastUnlockedMountainLevel;
    const int current = levelMode ? playerData->currentSelectLevel : playerData->currentSelectMountainLevel;
    // With last at 4 and current at 3, button 3 shows as current, 1, 2 and 4 as open, 5 as free if
    // an ad is ready, and the others as locked.
    if (levelID <= last) {
        currentImage->SetActive(levelID == current);
        // levelImg is switched only in this branch; the other two leave it as it is.
        levelImg->SetActive(levelID != current);
        freeLockedImage->SetActive(false);
        lockImage->SetActive(false);
        levelButton->interactable = true;
    } else if (levelID == last + 1 && AdsManager::instance->isAdReady()) {
        currentImage->SetActive(false);
        freeLockedImage->SetActive(true);
        lockImage->SetActive(false);
        levelButton->interactable = true;
    } else {
        currentImage->SetActive(false);
        freeLockedImage->SetActive(false);
        lockImage->SetActive(true);
        levelButton->interactable = false;
    }
}
