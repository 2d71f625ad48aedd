/*
 * Treats the profile's CurrentEnvironment as a 1-based list place and shows that entry's price; a
 * number outside the list throws.
 */
#include "menu/EnvironmentPopupManager.h"

#include <string>

#include "state/PlayerDataController.h"

void EnvironmentPopupManager::OnEnable() {
    playerData = &PlayerDataController::Instance->playerData;
    const auto& e = playerData->envioronmentList.at(static_cast<std::size_t>(playerData->CurrentEnvironment) - 1);
    requiredCoins->text = std::to_string(e.UnlockPrice);
}
