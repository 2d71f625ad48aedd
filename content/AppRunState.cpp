#include "content/AppRunState.h"

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "garage/VehicleMenuManager.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "menu/MainMenuManager.h"
#include "menu/OutOfCashMenu.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/MConstants.h"

namespace kh::content {

void ResetAppRunState() {
    MConstants::ResetToInitial();
    VehicleSettings::ResetToInitial();
    MainMenuManager::isRankUp = MainMenuManager::isGoToGrage = MainMenuManager::isGoToMountain = false;
    MainMenuManager::isGoToCampaign = MainMenuManager::isModeScreen = false;
    OutOfCashMenu::isCarBuy = OutOfCashMenu::isCarUpgrade = false;
    AdsManager::isUnLockLevel = AdsManager::isRevive = AdsManager::IsDoubleCoin = false;
    AdConstants::limitAds = AdConstants::sawCompleteRewardedAd = false;
    HudMenuManager::sensitivity = 1;
    ReadyToGO::count = 5;
    VehicleMenuManager::MAX_SPEED = 220;
    VehicleMenuManager::MAX_ACC = 50;
    VehicleMenuManager::MAX_CTRL = 100;
    VehicleMenuManager::MAX_N2O = 100;
}

}  // namespace kh::content
