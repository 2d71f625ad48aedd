#include "ads/AdsManager.h"

#include "ads/AdmobAdListener.h"
#include "level/HudMenuManager.h"
#include "menu/LevelSelectionMenuManager.h"
#include "menu/MainMenuManager.h"
#include "platform/GameObject.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

AdmobAdListener* Adapter() { return AdmobAdListener::instance.get(); }

void ShowMenuPopup(SubMenuNames popup) {
    if (auto* menu = MainMenuManager::Instance.get()) menu->showSubMenu(popup);
}

}  // namespace

void AdsManager::Awake() {
    instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

bool AdsManager::FirstMenuVisit() {
    auto* owner = PlayerDataController::Instance.get();
    if (!owner || owner->playerData.isNotFirstTime) return false;
    owner->playerData.isNotFirstTime = true;
    owner->Save();
    return true;
}

bool AdsManager::VideoInterstitialAvailable() { return Adapter() && Adapter()->IsVideoAdAvailAble(); }

bool AdsManager::StaticInterstitialLoaded() { return Adapter() && Adapter()->IsStaticAdAvailAble(); }

bool AdsManager::isMenuAdReadyToShow() {
    if (FirstMenuVisit()) return false;
    return VideoInterstitialAvailable();
}

void AdsManager::showMenuInterstitial() {
    if (FirstMenuVisit()) return;
    if (VideoInterstitialAvailable()) Adapter()->ShowVideoAd();
}

void AdsManager::showAdmob() {
    if (VideoInterstitialAvailable()) Adapter()->ShowVideoAd();
}

bool AdsManager::isGamePlayAdReadyToShow() { return VideoInterstitialAvailable() || StaticInterstitialLoaded(); }

bool AdsManager::isAdReady() { return Adapter() && Adapter()->IsRewardedAdLoaded(); }

void AdsManager::ShowPlacementAd() {
    if (VideoInterstitialAvailable())
        Adapter()->ShowVideoAd();
    else if (Adapter())
        Adapter()->ShowStaticAd();
    RemoveBanner();
}

bool AdsManager::ShowPlacementAdForReset() {
    if (!StaticInterstitialLoaded()) return false;
    ShowPlacementAd();
    return true;
}

void AdsManager::ShowPauseAd() { RemoveBanner(); }

void AdsManager::RequestInterstitial() {}

void AdsManager::RequestBanner() {
    if (Adapter()) Adapter()->ShowBannerAd();
}

void AdsManager::RemoveBanner() {
    if (Adapter()) Adapter()->HideBannerAd();
}

void AdsManager::ShowHideNativeAd(bool isShow) {
    if (removeAds || !Adapter()) return;
    if (isShow)
        Adapter()->ShowNativeBannerAd();
    else
        Adapter()->HideNativeBannerAd();
}

void AdsManager::ResetBols() { isUnLockLevel = isRevive = false; }

void AdsManager::ShowRewardedAdd() {
    if (Adapter() && Adapter()->isAdmobRewardedAdLoaded) {
        Adapter()->ShowRewardedAd();
        return;
    }
    ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP);
}

void AdsManager::NoRewardedAdAvailable() { ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP); }

void AdsManager::admobRewardedAdCallBack(bool isSucces) {
    if (!isSucces) return;
    // The answer comes frames after the request: whoever asked may be gone by now.
    if (isUnLockLevel) {
        if (auto* levels = LevelSelectionMenuManager::Instance.get()) levels->UnlockLevel();
    } else if (isRevive) {
        // A run that ended again while the video played keeps its game-over screen.
        if (auto* hud = HudMenuManager::instance.get(); hud && !MConstants::isGameOver) hud->Revive();
    } else if (!PayDoubleCoinIfAsked()) {
        ShowMenuPopup(SubMenuNames::CONGRATS_POPUP);
    }
}

bool AdsManager::PayDoubleCoinIfAsked() {
    if (!IsDoubleCoin || !HudMenuManager::instance) return false;
    IsDoubleCoin = false;
    HudMenuManager::instance->DoubleData();
    return true;
}
