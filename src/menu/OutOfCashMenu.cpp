#include "menu/OutOfCashMenu.h"

#include <algorithm>
#include <string>
#include <utility>

#include "state/PlayerDataController.h"
#include "state/Saturating.h"

void OutOfCashMenu::OnEnable() {
    const auto& p = PlayerDataController::Instance->playerData;
    const bool upgrade = std::exchange(isCarUpgrade, false);
    // 1-based numbers from the file; one out of range is an out-of-range error.
    const auto car = [&p] { return p.CarsList.at(static_cast<std::size_t>(p.CurrentSelectedVehicle) - 1); };
    const std::int32_t price =
        upgrade    ? car().UpgradePrice
        : isCarBuy ? car().UnlockPrice
                   : p.envioronmentList.at(static_cast<std::size_t>(p.CurrentEnvironment) - 1).UnlockPrice;
    const std::int32_t have = upgrade ? p.PlayerCash : p.PlayerGold;
    // Never a negative shortfall, whatever the file holds.
    if (requiredCoins)
        requiredCoins->text = std::to_string(Saturate(std::max<std::int64_t>(0, std::int64_t{price} - have)));
    if (totalCoins) totalCoins->text = std::to_string(have);
    if (goldSign) goldSign->SetActive(!upgrade);
    if (cashSign) cashSign->SetActive(upgrade);
}
