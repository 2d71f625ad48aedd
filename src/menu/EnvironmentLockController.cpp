#include "menu/EnvironmentLockController.h"

#include <string>

#include "state/PlayerDataController.h"

void EnvironmentLockController::OnEnable() {
    const auto& list = PlayerDataController::Instance->playerData.envioronmentList;
    priceText->text = std::to_string(list.at(static_cast<std::size_t>(EnvironmentId - 1)).UnlockPrice);
    // Nothing puts the overlay back: the scene starts with it on.
    for (const auto& e : list)
        if (e.ID == EnvironmentId && !e.isLocked) lockOverLay->SetActive(false);
}
