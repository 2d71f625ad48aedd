/*
 * Writes the selected vehicle's upgrade or unlock price each time the popup is enabled.
 */
#include "menu/CarUnlockPopupMenu.h"

#include <string>

#include "state/PlayerDataController.h"

void CarUnlockPopupMenu::OnEnable() {
    const auto& p = PlayerDataController::Instance->playerData;
    // Vehicle numbers start at 1: 3 reads index 2, while 0 wraps to a huge index and at() throws.
    const auto& car = p.CarsList.at(static_cast<std::size_t>(p.CurrentSelectedVehicle) - 1);
    if (requiredCoins) requiredCoins->text = std::to_string(isUpgrade ? car.UpgradePrice : car.UnlockPrice);
}
