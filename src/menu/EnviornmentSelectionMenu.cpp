/*
 * Takes a press on an environment button to a purchase pop-up, the not-enough-money pop-up or a
 * scene load. The choice travels through the profile's CurrentEnvironment: selecting writes it,
 * and the pop-ups and the buy step read it back. Buying clears the lock and selects again.
 */
#include "menu/EnviornmentSelectionMenu.h"

#include <string>

#include "analytics/AnalyticsScript.h"
#include "menu/OutOfCashMenu.h"
#include "platform/SceneManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace {

void SendEnvironmentEvent(const char* name, int id) {
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent(name, {{"Enviroment", std::to_string(id)}});
}

}  // namespace

void EnviornmentSelectionMenu::SelectEnviornMent(int id) {
    auto& p = PlayerDataController::Instance->playerData;
    // Stored even for a locked environment, because the price pop-ups and UnlockEnviornment find
    // the environment through it.
    p.CurrentEnvironment = id;
    const PlayerEnvironment& e = p.envioronmentList.at(static_cast<std::size_t>(id) - 1);
    // An entry out of its place counts as owned.
    if (e.ID == id && e.isLocked) {
        if (p.PlayerGold >= e.UnlockPrice) {
            menuManger->showSubMenu(SubMenuNames::ENV_UNLOCK_POPUP);
        } else {
            // The flag is static and may remain true from a truck check, which would show the
            // truck's shortfall here.
            OutOfCashMenu::isCarBuy = false;
            menuManger->showSubMenu(SubMenuNames::OUT_OF_CASH);
        }
        return;
    }
    if (auto scene = EnvironmentMenuSceneFor(id, MConstants::CurrentLevelNumber)) kh::SceneManager::LoadScene(*scene);
    menuManger->showSubMenu(SubMenuNames::LOADING);
    SendEnvironmentEvent("SelectEnviroment", id);
}

void EnviornmentSelectionMenu::UnlockEnviornment() {
    auto& owner = *PlayerDataController::Instance;
    auto& p = owner.playerData;
    const int id = p.CurrentEnvironment;
    PlayerEnvironment& e = p.envioronmentList.at(static_cast<std::size_t>(id) - 1);
    // The pop-up is offered only when the gold suffices, so there is no second check.
    SubtractSaturating(p.PlayerGold, e.UnlockPrice);
    e.isLocked = false;
    owner.Save();
    menuManger->RefreshData();
    // The lock must be cleared by now, or this call would offer the purchase again instead of
    // loading.
    SelectEnviornMent(id);
    SendEnvironmentEvent("UnlockEnviroment", id);
}
