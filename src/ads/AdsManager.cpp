/*
 * Decides which ad a moment in the game gets and pays out rewarded videos. Interstitial and banner
 * calls go to the adapter and do nothing when it is gone. For a rewarded video, ShowRewardedAdd
 * records what it is for and the game mode, the adapter plays it, and admobRewardedAdCallBack
 * later takes the record and has Pay deliver it. The asking screen may have closed meanwhile, so
 * Pay looks up each receiver afresh.
 */
#include "ads/AdsManager.h"

#include "ads/AdmobAdListener.h"
#include "level/HudMenuManager.h"
#include "menu/LevelSelectionMenuManager.h"
#include "menu/MainMenuManager.h"
#include "platform/GameObject.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace {

AdmobAdListener* Adapter() { return AdmobAdListener::instance.get(); }

void ShowMenuPopup(SubMenuNames popup) {
    if (auto* menu = MainMenuManager::Instance.get()) menu->showSubMenu(popup);
}

}  // namespace

// Kept across scene loads, because a video's answer can arrive after the scene that asked for it
// was left.
void AdsManager::Awake() {
    instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

// Not a plain query: the first call marks the profile and saves it, so true comes once per
// profile. Without a profile it answers false and holds no ad back.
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

// Asking uses up the first visit: a showMenuInterstitial right after it no longer counts as the
// first.
bool AdsManager::isMenuAdReadyToShow() {
    if (FirstMenuVisit()) return false;
    return VideoInterstitialAvailable();
}

void AdsManager::showMenuInterstitial() {
    if (FirstMenuVisit()) return;
    showAdmob();
}

void AdsManager::showAdmob() {
    if (auto* adapter = Adapter(); adapter && adapter->IsVideoAdAvailAble()) adapter->ShowVideoAd();
}

bool AdsManager::isGamePlayAdReadyToShow() { return VideoInterstitialAvailable() || StaticInterstitialLoaded(); }

bool AdsManager::isAdReady() {
    auto* adapter = Adapter();
    return adapter && adapter->IsRewardedAdLoaded();
}

// Video comes first. ShowStaticAd is called even with no static ad loaded, because it then
// requests one. The banner goes in either case.
void AdsManager::ShowPlacementAd() {
    if (auto* adapter = Adapter()) {
        if (adapter->IsVideoAdAvailAble())
            adapter->ShowVideoAd();
        else
            adapter->ShowStaticAd();
    }
    RemoveBanner();
}

// The static ad must be loaded even though a loaded video is preferred for showing; false tells
// the caller that no ad was started.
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

void AdsManager::ResetBols() { isUnLockLevel = isRevive = false; }

void AdsManager::ShowRewardedAdd() {
    if (auto* adapter = Adapter(); adapter && adapter->isAdmobRewardedAdLoaded) {
        // Recorded before the video starts, since the flags and the mode may change before the
        // answer comes.
        showing_ = Showing{PurposeOfFlags(), MConstants::CurrentGameMode};
        adapter->ShowRewardedAd();
        return;
    }
    ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP);
}

void AdsManager::NoRewardedAdAvailable() { ShowMenuPopup(SubMenuNames::NO_VIDEO_POPUP); }

// The order settles overlapping flags: with isUnLockLevel and isRevive both set, the level unlock
// wins. Double coins also need the run's HUD; otherwise the video counts as one for free coins.
AdsManager::RewardFor AdsManager::PurposeOfFlags() {
    if (isUnLockLevel) return RewardFor::UnlockLevel;
    if (isRevive) return RewardFor::Revive;
    if (IsDoubleCoin && HudMenuManager::instance) return RewardFor::DoubleCoins;
    return RewardFor::FreeCoins;
}

void AdsManager::admobRewardedAdCallBack(bool isSucces) {
    // An answer to no video shown here (none is on record) goes by the flags as they are.
    const Showing shown = showing_.value_or(Showing{PurposeOfFlags(), MConstants::CurrentGameMode});
    // The record serves one answer, so a later one cannot pay for this showing again.
    showing_.reset();
    // Pay runs only on success; rewardPaid_ is true only if the reward found its receiver.
    rewardPaid_ = isSucces && Pay(shown);
}

bool AdsManager::Pay(const Showing& shown) {
    // The answer comes frames after the request: whoever asked may be gone by now.
    switch (shown.purpose) {
        case RewardFor::UnlockLevel:
            if (auto* levels = LevelSelectionMenuManager::Instance.get();
                levels && shown.mode == MConstants::CurrentGameMode) {
                levels->UnlockLevel();
                return true;
            }
            // The list is gone (or shows the other mode): the unlock still reaches the profile.
            return LevelSelectionMenuManager::UnlockNextLevel(shown.mode);
        case RewardFor::Revive:
            // A run that ended again while the video played keeps its game-over screen.
            if (auto* hud = HudMenuManager::instance.get(); hud && !MConstants::isGameOver) {
                hud->Revive();
                return true;
            }
            return false;
        case RewardFor::DoubleCoins: return PayDoubleCoin();
        case RewardFor::FreeCoins:
            // Free coins need the main menu, whose popup takes over from here.
            if (!MainMenuManager::Instance) return false;
            ShowMenuPopup(SubMenuNames::CONGRATS_POPUP);
            return true;
    }
    return false;
}

// Without the flag or the HUD this returns false and changes nothing, so a pending request
// survives.
bool AdsManager::PayDoubleCoinIfAsked() { return IsDoubleCoin && HudMenuManager::instance && PayDoubleCoin(); }

bool AdsManager::PayDoubleCoin() {
    // Cleared before paying, so one request cannot pay twice.
    IsDoubleCoin = false;
    if (auto* hud = HudMenuManager::instance.get()) return hud->DoubleData();
    // The run's scene was left while the video played: the doubled coins are still the player's.
    auto* owner = PlayerDataController::Instance.get();
    if (!owner) return false;
    AddSaturating(owner->playerData.PlayerGold, MConstants::doublreward);
    // Saved at once, as no run is left to do it later.
    owner->Save();
    return true;
}
