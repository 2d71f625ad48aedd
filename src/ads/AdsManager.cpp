/*
 * Turns requests from the screens into calls on the ad adapter and hands out the reward when a
 * rewarded video ends. The adapter is looked up on each call; without one, the queries answer
 * false and no ad is shown. What a rewarded video is for is held in static flags, which have to be
 * set before the adapter calls admobRewardedAdCallBack.
 */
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

// Answers true once per profile and saves that at once, so asking uses up the visit. Without a
// PlayerDataController it answers false, and the menu ad is not held back.
bool AdsManager::FirstMenuVisit() {
    auto* owner = PlayerDataController::Instance.get();
    if (!owner || owner->playerData.isNotFirstTime) return false;
    owner->playerData.isNotFirstTime = true;
    owner->Save();
    return true;
}

bool AdsManager::VideoInterstitialAvailable() {
    auto* adapter = Adapter();
    return adapter && adapter->IsVideoAdAvailAble();
}

bool AdsManager::StaticInterstitialLoaded() {
    auto* adapter = Adapter();
    return adapter && adapter->IsStaticAdAvailAble();
}

// This query can itself use up the first visit. The false it then returns has to be respected,
// because a showMenuInterstitial call right after it would no longer be stopped.
bool AdsManager::isMenuAdReadyToShow() {
    if (FirstMenuVisit()) return false;
    return VideoInterstitialAvailable();
}

void AdsManager::showMenuInterstitial() {
    if (FirstMenuVisit()) return;
    showAdmob();
}

// Video only: there is no fallback to the static interstitial here.
void AdsManager::showAdmob() {
    if (auto* adapter = Adapter(); adapter && adapter->IsVideoAdAvailAble()) adapter->ShowVideoAd();
}

bool AdsManager::isGamePlayAdReadyToShow() { return VideoInterstitialAvailable() || StaticInterstitialLoaded(); }

bool AdsManager::isAdReady() {
    auto* adapter = Adapter();
    return adapter && adapter->IsRewardedAdLoaded();
}

// Prefers the video. If neither kind is loaded, ShowStaticAd requests a static one for later when
// online. The banner is hidden in every case.
void AdsManager::ShowPlacementAd() {
    if (auto* adapter = Adapter()) {
        if (adapter->IsVideoAdAvailAble())
            adapter->ShowVideoAd();
        else
            adapter->ShowStaticAd();
    }
    RemoveBanner();
}

// A loaded static interstitial is the condition, but ShowPlacementAd may still pick the video if
// that is loaded too. Either way one of them is shown, so true holds.
bool AdsManager::ShowPlacementAdForReset() {
    if (!StaticInterstitialLoaded()) return false;
    ShowPlacementAd();
    return true;
}

void AdsManager::ShowPauseAd() { RemoveBanner(); }

void AdsManager::RequestInterstitial() {}

void AdsManager::RequestBanner() {
    if (auto* adapter = Adapter()) adapter->ShowBannerAd();
}

void AdsManager::RemoveBanner() {
    if (auto* adapter = Adapter()) adapter->HideBannerAd();
}

void AdsManager::ShowHideNativeAd(bool isShow) {
    auto* adapter = Adapter();
    if (removeAds || !adapter) return;
    if (isShow)
        adapter->ShowNativeBannerAd();
    else
        adapter->HideNativeBannerAd();
}

// IsDoubleCoin is not touched here; PayDoubleCoinIfAsked clears it when it pays.
void AdsManager::ResetBols() { isUnLockLevel = isRevive = false; }

// The flag checked here comes from the load events. The adapter asks the ad itself once more and,
// if it is not ready, calls NoRewardedAdAvailable, so the same popup appears on both paths.
void AdsManager::ShowRewardedAdd() {
    if (auto* adapter = Adapter(); adapter && adapter->isAdmobRewardedAdLoaded) {
        adapter->ShowRewardedAd();
        return;
    }
    ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP);
}

void AdsManager::NoRewardedAdAvailable() { ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP); }

// Pays one purpose, tried in the order level unlock, revive, double coins, free coins. If
// isUnLockLevel is set but the level menu is gone, nothing is paid and the later purposes are not
// tried. A failed video ends without any message.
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

// Without a driving HUD the request stays set and false is returned, so the caller goes on to its
// own default.
bool AdsManager::PayDoubleCoinIfAsked() {
    if (!IsDoubleCoin || !HudMenuManager::instance) return false;
    IsDoubleCoin = false;
    HudMenuManager::instance->DoubleData();
    return true;
}
