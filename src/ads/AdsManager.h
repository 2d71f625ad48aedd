#pragma once
// The ad placement policy: the one place through which screens ask for advertising. The
// driving scenes test `instance` and skip when there is none; the concrete policy is a
// subclass (the scenes of this build have none yet, tests use a scripted one).
#include "platform/Script.h"

class AdsManager : public kh::Script {
public:
    static inline kh::Ref<AdsManager> instance;
    static inline bool isUnLockLevel = false;
    static inline bool isRevive = false;
    static inline bool IsDoubleCoin = false;

    bool testMode = false;
    bool removeAds = false;

    void Awake() override { instance = this; }

    virtual bool isMenuAdReadyToShow() = 0;
    virtual bool isGamePlayAdReadyToShow() = 0;
    virtual bool isAdReady() = 0;
    virtual void showMenuInterstitial() = 0;
    virtual void ShowPlacementAd() = 0;
    // True when an interstitial is now on screen.
    virtual bool ShowPlacementAdForReset() = 0;
    virtual void RequestInterstitial() = 0;
    virtual void RequestBanner() = 0;
    virtual void RemoveBanner() = 0;
    virtual void ShowHideNativeAd(bool isShow) = 0;
    virtual void ResetBols() = 0;
    virtual void ShowRewardedAdd() = 0;

    // For the policy's rewarded-video result: a video watched to the end while the
    // game-over screen asked for double coins pays them through the driving HUD. Returns
    // true when it did (and clears the request, so one video pays once).
    static bool PayDoubleCoinIfAsked();
};
