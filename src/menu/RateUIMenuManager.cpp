/*
 * Moves from UI1 to UI2 and closes by deactivating its own object, so each opening starts again at
 * UI1. RateUSURL and NeverShoRateUS both set isRateUSDone, while closeRateUs leaves the profile as
 * it was.
 */
#include "menu/RateUIMenuManager.h"

#include "platform/Application.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {
// Either panel may be left unassigned and is then skipped.
void SetActive(const kh::Ref<kh::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void RateUIMenuManager::OnEnable() {
    SetActive(UI1, true);
    SetActive(UI2, false);
}

void RateUIMenuManager::enjoyingGame() {
    SetActive(UI1, false);
    SetActive(UI2, true);
}

void RateUIMenuManager::closeRateUs() { gameObject().SetActive(false); }

void RateUIMenuManager::RateUSURL() {
    gameObject().SetActive(false);
    kh::Application::OpenURL(MConstants::RATE_US);
    PlayerDataController::Instance->playerData.isRateUSDone = true;
}

void RateUIMenuManager::NeverShoRateUS() {
    gameObject().SetActive(false);
    PlayerDataController::Instance->playerData.isRateUSDone = true;
}
