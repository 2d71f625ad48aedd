/*
 * Slows the game to the pause menu's near stop while the offer is enabled; both answers hide it
 * and set the time scale back to 1.
 */
#include "results/ReviveMenuManager.h"

#include "ads/AdsManager.h"
#include "level/HudMenuManager.h"
#include "level/TruckSpawnManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "results/PauseMenuManager.h"
#include "state/MConstants.h"

void ReviveMenuManager::OnEnable() { kh::Time::SetTimeScale(PauseMenuManager::kPausedTimeScale); }

void ReviveMenuManager::NoRevive() {
    gameObject().SetActive(false);
    kh::Time::SetTimeScale(1);
    HudMenuManager::instance->NoRevive();
}

void ReviveMenuManager::YesRevive() {
    MConstants::isGameOver = false;
    AdsManager::instance->ResetBols();
    gameObject().SetActive(false);
    kh::Time::SetTimeScale(1);
    // Set before the ad is requested, so code that call runs already sees it.
    AdsManager::isRevive = true;
    AdsManager::instance->ShowRewardedAdd();
    HudMenuManager::instance->playerHealth = 2;
    TruckSpawnManager::instance->ResetCar();
}
