/*
 * Shows or hides a level card's star by comparing the card's level with the profile's progress.
 */
#include "content/CompletedMark.h"

#include "menu/LevelUIController.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::content {

void CompletedMark::Refresh() {
    auto* level = GetComponent<LevelUIController>();
    auto* owner = PlayerDataController::Instance.get();
    if (!level || !owner || !mark) return;
    const auto& p = owner->playerData;
    const int last =
        MConstants::CurrentGameMode == GAME_MODES::LEVEL ? p.LastUnlockedLevel : p.LastUnlockedMountainLevel;
    // With last at 5, card 4 shows its star and card 5 does not.
    const bool passed = level->levelID < last;
    if (mark->activeSelf() != passed) mark->SetActive(passed);
}

}  // namespace kh::content
