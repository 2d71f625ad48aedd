/*
 * Shows Reward on opening; a claim adds it to PlayerGold and saves at once, so 120 becomes 170.
 */
#include "menu/CongratsPopup.h"

#include <string>

#include "state/PlayerDataController.h"

void CongratsPopup::OnEnable() {
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
}

void CongratsPopup::giveReward() {
    PlayerDataController::Instance->playerData.PlayerGold += Reward;
    PlayerDataController::Instance->Save();
}
