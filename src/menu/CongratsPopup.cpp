/*
 * Puts Reward on the label at each activation; a claim adds that same field to the profile's gold
 * and saves.
 */
#include "menu/CongratsPopup.h"

#include <string>

#include "state/PlayerDataController.h"
#include "state/Saturating.h"

void CongratsPopup::OnEnable() {
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
}

void CongratsPopup::giveReward() {
    AddSaturating(PlayerDataController::Instance->playerData.PlayerGold, Reward);
    PlayerDataController::Instance->Save();
}
