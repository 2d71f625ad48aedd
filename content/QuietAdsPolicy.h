#pragma once
// The ad placement policy of this build until the ad network is wired in: nothing is ever
// loaded, so nothing shows, every readiness question answers false and a rewarded video
// request ends in the no-video notice where the menu navigator is there to open it.
#include "ads/AdsManager.h"
#include "platform/Prefab.h"

namespace kh::content {

class QuietAdsPolicy : public AdsManager {
public:
    void Awake() override;

    bool isMenuAdReadyToShow() override { return false; }
    bool isGamePlayAdReadyToShow() override { return false; }
    bool isAdReady() override { return false; }
    void showMenuInterstitial() override {}
    void ShowPlacementAd() override {}
    bool ShowPlacementAdForReset() override { return false; }
    void RequestInterstitial() override {}
    void RequestBanner() override {}
    void RemoveBanner() override {}
    void ShowHideNativeAd(bool) override {}
    void ResetBols() override { isUnLockLevel = isRevive = false; }
    void ShowRewardedAdd() override;
};

// The template the menu navigator creates the policy from.
Prefab QuietAdsPolicyPrefab();

}  // namespace kh::content
