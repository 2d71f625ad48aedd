/*
 * On each enable, takes the truck's or the environment's price and shows what is missing: a price
 * of 500 with 300 gold gives 200.
 */
#include "menu/OutOfCashMenu.h"

#include <string>

#include "state/PlayerDataController.h"

void OutOfCashMenu::OnEnable() {
    const auto& p = PlayerDataController::Instance->playerData;
    // Both numbers count from 1 and the lists from 0.
    const int price = isCarBuy ? p.CarsList.at(static_cast<std::size_t>(p.CurrentSelectedVehicle - 1)).UnlockPrice
                               : p.envioronmentList.at(static_cast<std::size_t>(p.CurrentEnvironment - 1)).UnlockPrice;
    if (requiredCoins) requiredCoins->text = std::to_string(price - p.PlayerGold);
    if (totalCoins) totalCoins->text = std::to_string(p.PlayerGold);
}
