/*
 * Shows the reward and the next rank on enable, and giveReward grants both and saves: at rank 3
 * the label reads 4, and claiming stores 4.
 */
#include "menu/LevelUpMenuManager.h"

#include <string>

#include "state/PlayerDataController.h"

void LevelUpMenuManager::OnEnable() {
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
    if (rankText) rankText->text = std::to_string(PlayerDataController::Instance->playerData.Rank + 1);
}

void LevelUpMenuManager::giveReward() {
    auto& p = PlayerDataController::Instance->playerData;
    p.PlayerGold += Reward;
    p.Rank += 1;
    PlayerDataController::Instance->Save();
}
