#pragma once
// The ad placement policy: the one place through which screens ask for advertising. It keeps
// no caps or counters: a placement shows an ad whenever the adapter has a suitable one loaded.
// Every load and show goes through AdmobAdListener::instance. The operations are virtual so
// that tests can put a scripted policy in its place.
#include <optional>

#include "platform/Script.h"
#include "state/MConstants.h"

class AdsManager : public kh::Script {
public:
    static inline kh::Ref<AdsManager> instance;
    // The purpose of the pending rewarded video; neither set means free coins in the menus.
    static inline bool isUnLockLevel = false;
    static inline bool isRevive = false;
    static inline bool IsDoubleCoin = false;

    bool testMode = false;
    bool removeAds = false;

    void Awake() override;

    virtual bool isMenuAdReadyToShow();
    virtual bool isGamePlayAdReadyToShow();
    virtual bool isAdReady();
    virtual void showMenuInterstitial();
    virtual void showAdmob();
    virtual void ShowPlacementAd();
    // True when an interstitial is now on screen.
    virtual bool ShowPlacementAdForReset();
    virtual void ShowPauseAd();
    virtual void RequestInterstitial();
    virtual void RequestBanner();
    virtual void RemoveBanner();
    virtual void ShowHideNativeAd(bool isShow);
    virtual void ResetBols();
    virtual void ShowRewardedAdd();
    virtual void admobRewardedAdCallBack(bool isSucces);
    virtual void NoRewardedAdAvailable();

    // What a rewarded video pays. Neither purpose flag set means free coins, or double coins
    // where the game-over screen asked for them (a HUD is there to pay them).
    enum class RewardFor { FreeCoins, UnlockLevel, Revive, DoubleCoins };
    // The purpose the flags name now, in the order the result handler tests them.
    static RewardFor PurposeOfFlags();
    // The purpose of the video on screen, fixed when it was shown: by its answer, frames later,
    // the flags may have been changed or left over from an earlier video (paying clears none).
    std::optional<RewardFor> showingFor() const { return showing_ ? std::optional(showing_->purpose) : std::nullopt; }
    // Whether the last successful answer paid something.
    bool lastRewardPaid() const { return rewardPaid_; }

    // A video watched to the end while the game-over screen asked for double coins pays them
    // through the driving HUD. Returns true when it did (and clears the request, so one video
    // pays once).
    static bool PayDoubleCoinIfAsked();

private:
    struct Showing {
        RewardFor purpose;
        GAME_MODES mode;  // the level list's mode, for a level unlock
    };
    static bool Pay(const Showing& shown);
    static bool PayDoubleCoin();
    std::optional<Showing> showing_;
    bool rewardPaid_ = false;

    // The first chance of a profile's life to show a menu interstitial passes without one.
    static bool FirstMenuVisit();
    static bool VideoInterstitialAvailable();
    static bool StaticInterstitialLoaded();
};
