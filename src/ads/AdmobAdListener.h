#pragma once
// The ad network adapter: the only code that loads and shows ads through the SDK. It owns the
// five ad objects, reloads after each use, reports shown ads to analytics and has the banner
// backdrops placed. SDK events arrive on the SDK's thread; whatever loads, pays or touches
// the scene is handed to the main-thread dispatcher. The handlers that only set a flag or log
// run on the SDK's thread while the main loop waits in the SDK's pump.
#include <memory>
#include <string>

#include "platform/AdSdk.h"
#include "platform/Routine.h"
#include "platform/Script.h"

namespace kh {
class Dispatcher;
}

class AdmobAdListener : public kh::Script {
public:
    static inline kh::Ref<AdmobAdListener> instance;

    // Ad units: the active set, and the Android and iOS sets it is copied from.
    std::string admobAppId, admobBanner, admobStatic, admobInterstitial, admobRewarded, admobNativeBanner;
    std::string gp_admobAppId, gp_admobBanner, gp_admobStatic, gp_admobInterstitial, gp_admobRewarded, gb_admobNativeBanner;
    std::string ios_admobAppId, ios_admobBanner, ios_admobStatic, ios_admobInterstitial, ios_admobRewarded,
        ios_admobNativeBanner;
    // The network's published test units (test mode).
    std::string testBanner, testInterstitial, testRewarded;

    std::shared_ptr<kh::BannerView> bannerView;
    std::shared_ptr<kh::BannerView> nativeBannerView;
    std::shared_ptr<kh::FullScreenAd> interstitialStatic;
    std::shared_ptr<kh::FullScreenAd> interstitialVideo;
    std::shared_ptr<kh::FullScreenAd> rewardBasedVideo;
    std::shared_ptr<kh::AdRequest> request;

    kh::AdPosition bannerPosition = kh::AdPosition::Top;
    kh::AdPosition nativeBannerPosition = kh::AdPosition::BottomLeft;
    bool isSmartBanner = false;
    kh::AdSize adSize = kh::AdSize::Banner();

    bool showBannerOnAwake = true;
    bool loadRewardedAd = true;
    bool isAdmobRewardedAdLoaded = false;
    bool adViewed = false;
    bool staticAdOpened = false;
    bool videoAdOpened = false;

    void Awake() override;

    void loadAds();

    void ShowStaticAd();
    void ShowVideoAd();
    void ShowRewardedAd();
    bool IsVideoAdAvailAble() const;
    bool IsStaticAdAvailAble() const;
    bool IsRewardedAdLoaded() const;
    void ShowBannerAd();
    void HideBannerAd();
    void ShowNativeBannerAd();
    void HideNativeBannerAd();
    void setPosition(bool isGamePlay);
    void RequestIntertialVideoAd();
    void RequestBannerAd();
    void RequestNativeBannerAd();

    // SDK event handlers (SDK thread).
    void Banner_OnAdLoaded();
    void NativeBanner_OnAdLoaded();
    void HandleNativeBannerOpen();
    void NativeBanner_OnAdClosed();
    void Interstitial_OnAdFailedToLoad(const kh::AdError& e);
    void Interstitial_OnAdClosed();
    void OnAdFailedToLoad(const kh::AdError& e);
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const kh::AdError& e);
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed();

private:
    kh::Routine LoadAdsNow();
    kh::Routine RequestStaticAd();
    kh::Routine RequestVideoAd();
    kh::Routine RequestAdmobRewardedAd();
    kh::Routine GaveReward();
    kh::Routine ClosedReward();
    // Hands a sequence to the dispatcher: it starts when the main loop next drains.
    template <class Sequence>
    void Dispatch(Sequence sequence);
    // Hands a handler to the dispatcher; it runs on the main thread if the adapter still lives.
    void PostToMain(void (AdmobAdListener::*handler)());
    static bool Online();
    static bool TestMode();
    static bool RemoveAds();
    void PlaceBannerBackdrop();
    kh::Dispatcher* dispatcher_ = nullptr;
};
