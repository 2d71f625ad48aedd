/*
 * Shows the gold and the next rank on activation; the stored rank rises in giveReward.
 */
#include "menu/LevelUpMenuManager.h"

#include <string>

#include "state/PlayerDataController.h"
#include "state/Saturating.h"

void LevelUpMenuManager::OnEnable() {
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
    // The sum is made in 64 bits, so the largest Rank does not overflow before Saturate.
    if (rankText)
        rankText->text = std::to_string(Saturate(std::int64_t{PlayerDataController::Instance->playerData.Rank} + 1));
}

void LevelUpMenuManager::giveReward() {
    auto& p = PlayerDataController::Instance->playerData;
    AddSaturating(p.PlayerGold, Reward);
    AddSaturating(p.Rank, 1);
    PlayerDataController::Instance->Save();
}
