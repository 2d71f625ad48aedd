/*
 * Requests ads from the SDK, shows them on demand and turns the SDK's events back into game state.
 * A request creates the ad object, hooks its events and only then starts the load, so no answer
 * can arrive unheard. Events that load, pay or touch a view go through Dispatch or PostToMain to
 * reach the main thread. A show call that finds no ad asks for one when online, unless limitAds
 * forbids that kind. Awake has to run first, since it sets the dispatcher and the active ad units
 * that the other methods use.
 */
#include "ads/AdmobAdListener.h"

#include "ads/AdConstants.h"
#include "ads/AdsManager.h"
#include "ads/BgManager.h"
#include "ads/InternetCheck.h"
#include "ads/MediationInitialization.h"
#include "analytics/TaldoAnalysisManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/MConstants.h"

namespace {

// Without the analytics object the event is dropped, so showing an ad does not depend on it.
void Label(const char* label) {
    if (TaldoAnalysisManager::Instance) TaldoAnalysisManager::Instance->AdAnalysis(label);
}

const char* FlagText(bool b) { return b ? "True" : "False"; }

}  // namespace

// The active units start as the gp_ set; the ios_ set is not read here. The dispatcher is looked
// up once and kept, because handlers on the SDK's thread need it later.
void AdmobAdListener::Awake() {
    instance = this;
    dispatcher_ = &kh::Engine::Current().dispatcher();
    admobAppId = gp_admobAppId;
    admobBanner = gp_admobBanner;
    admobStatic = gp_admobStatic;
    admobInterstitial = gp_admobInterstitial;
    admobRewarded = gp_admobRewarded;
    admobNativeBanner = gb_admobNativeBanner;
}

// `sequence` points to a member coroutine. Only the pointer is posted: the coroutine is created
// and started inside the posted job, so none of its body runs on the calling thread.
template <class Sequence>
void AdmobAdListener::Dispatch(Sequence sequence) {
    // Called on either thread; the handle keeps a destroyed adapter from being run.
    dispatcher_->Post([self = kh::Ref<AdmobAdListener>(this), sequence] {
        if (auto* a = self.get()) a->StartCoroutine((a->*sequence)());
    });
}

// For plain handlers that need the main thread but no coroutine, such as the loaded events of the
// two banners.
void AdmobAdListener::PostToMain(void (AdmobAdListener::*handler)()) {
    dispatcher_->Post([self = kh::Ref<AdmobAdListener>(this), handler] {
        if (auto* a = self.get()) (a->*handler)();
    });
}

// A missing InternetCheck counts as offline; a missing AdsManager counts as neither test mode nor
// ads removed.
bool AdmobAdListener::Online() { return InternetCheck::Instance && InternetCheck::Instance->isInternetAvailable; }
bool AdmobAdListener::TestMode() { return AdsManager::instance && AdsManager::instance->testMode; }
bool AdmobAdListener::RemoveAds() { return AdsManager::instance && AdsManager::instance->removeAds; }

// Test mode overwrites the active units in place, so the test units stay until Awake copies the
// gp_ set again. Both interstitial kinds then share one test unit. The swap comes before the
// dispatch because the requests read these fields when they run.
void AdmobAdListener::loadAds() {
    if (TestMode()) {
        admobBanner = testBanner;
        admobStatic = testInterstitial;
        admobInterstitial = testInterstitial;
        admobRewarded = testRewarded;
    }
    Dispatch(&AdmobAdListener::LoadAdsNow);
}

kh::Routine AdmobAdListener::LoadAdsNow() {
    // Offline nothing is requested and nothing is retried from here; the show calls ask again
    // later.
    if (Online()) {
        if (!RemoveAds()) {
            RequestBannerAd();
            StartCoroutine(RequestStaticAd());
        }
        // limitAds holds back both video kinds, while removed ads hold back the banners and the
        // static interstitial.
        if (!AdConstants::limitAds) {
            StartCoroutine(RequestVideoAd());
            if (loadRewardedAd) StartCoroutine(RequestAdmobRewardedAd());
        }
        // The native view is made ahead of need and hidden at once; it is seen only after
        // ShowNativeBannerAd.
        if (!RemoveAds()) {
            RequestNativeBannerAd();
            HideNativeBannerAd();
        }
    }
    // The co_await is what makes this function a coroutine. The requests are already made when it
    // is reached; the single-ad requests below end the same way.
    co_await kh::NextFrame{};
}

// Banner.

void AdmobAdListener::RequestBannerAd() {
    auto* sdk = kh::AdSdk::Current();
    // One banner view is kept and reused, so a repeated request is a no-op.
    if (bannerView || !sdk) return;
    kh::AdSize size = adSize;
    // The full width is also written back to adSize, so the field tells the size really asked for.
    if (isSmartBanner) size = adSize = kh::AdSize::FullWidth();
    bannerView = sdk->CreateBannerView(admobBanner, size, bannerPosition);
    kh::Ref<AdmobAdListener> self(this);
    // Views and backdrops belong to the main thread; the adapter may be gone when the SDK answers.
    bannerView->events.OnAdLoaded = [self] {
        if (auto* a = self.get()) a->PostToMain(&AdmobAdListener::Banner_OnAdLoaded);
    };
    // A failure is only logged, so it is handled on the SDK's thread without a post.
    bannerView->events.OnAdFailedToLoad = [self](const kh::AdError& e) {
        if (auto* a = self.get()) a->OnAdFailedToLoad(e);
    };
    bannerView->LoadAd({});
}

// A finished load does not mean the banner may be seen: with showBannerOnAwake off or ads removed
// it is hidden along with its backdrop, and a later ShowBannerAd brings it up.
void AdmobAdListener::Banner_OnAdLoaded() {
    if (!showBannerOnAwake || RemoveAds()) {
        HideBannerAd();
        if (BgManager::instance) BgManager::instance->HideBg();
        return;
    }
    PlaceBannerBackdrop();
}

// Needs a live bannerView, which the callers make sure of. The size is read from the view in
// pixels, so the backdrop fits the banner as it really is.
void AdmobAdListener::PlaceBannerBackdrop() {
    if (BgManager::instance)
        BgManager::instance->SetPosition(bannerView->GetWidthInPixels(), bannerView->GetHeightInPixels(), bannerPosition);
}

void AdmobAdListener::ShowBannerAd() {
    if (bannerView) {
        bannerView->Show();
        Label("ADMOB_BANNER");
        PlaceBannerBackdrop();
    } else if (Online()) {
        // Nothing is shown or counted yet: whether the new banner appears is decided in
        // Banner_OnAdLoaded.
        RequestBannerAd();
    }
}

void AdmobAdListener::HideBannerAd() {
    if (bannerView) bannerView->Hide();
    if (BgManager::instance) BgManager::instance->HideBg();
}

// Top right during play, top centre in the menus. The field changes before the backdrop is placed,
// since PlaceBannerBackdrop reads it.
void AdmobAdListener::setPosition(bool isGamePlay) {
    if (!bannerView) return;
    bannerPosition = isGamePlay ? kh::AdPosition::TopRight : kh::AdPosition::Top;
    bannerView->SetPosition(bannerPosition);
    PlaceBannerBackdrop();
}

// Native banner.

void AdmobAdListener::RequestNativeBannerAd() {
    MConstants::ISNATIVE_AD_LOADED = false;
    auto* sdk = kh::AdSdk::Current();
    if (nativeBannerView || !sdk) return;
    nativeBannerView = sdk->CreateBannerView(admobNativeBanner, kh::AdSize::MediumRectangle(), nativeBannerPosition,
                                             kh::AdKind::Native);
    kh::Ref<AdmobAdListener> self(this);
    nativeBannerView->events.OnAdLoaded = [self] {
        if (auto* a = self.get()) a->PostToMain(&AdmobAdListener::NativeBanner_OnAdLoaded);
    };
    nativeBannerView->events.OnAdFailedToLoad = [self](const kh::AdError& e) {
        if (auto* a = self.get()) a->OnAdFailedToLoad(e);
    };
    nativeBannerView->events.OnAdOpening = [self] {
        if (auto* a = self.get()) a->HandleNativeBannerOpen();
    };
    nativeBannerView->events.OnAdClosed = [self] {
        if (auto* a = self.get()) a->NativeBanner_OnAdClosed();
    };
    nativeBannerView->LoadAd({});
}

// The native ad stays hidden after loading, even when ShowNativeBannerAd asked for it; a further
// show call is needed once it is there.
void AdmobAdListener::NativeBanner_OnAdLoaded() {
    kh::Log::Write("Hide ad");
    MConstants::ISNATIVE_AD_LOADED = true;
    nativeBannerView->Hide();
}

void AdmobAdListener::HandleNativeBannerOpen() {
    adViewed = true;
    kh::Log::Write(std::string("NativeBannerOpen ") + FlagText(adViewed));
}

void AdmobAdListener::NativeBanner_OnAdClosed() {
    kh::Log::Write(std::string("Interstitial_OnAdClosed ") + FlagText(adViewed));
}

void AdmobAdListener::ShowNativeBannerAd() {
    if (nativeBannerView) {
        nativeBannerView->Show();
        if (BgManager::instance)
            BgManager::instance->SetNativePosition(nativeBannerView->GetWidthInPixels(), nativeBannerView->GetHeightInPixels(),
                                                   kh::AdPosition::BottomLeft);
        Label("ADMOB_BANNER_NATIVE");
    } else if (Online()) {
        RequestNativeBannerAd();
    }
}

void AdmobAdListener::HideNativeBannerAd() {
    if (!nativeBannerView) return;
    nativeBannerView->Hide();
    if (BgManager::instance) BgManager::instance->HideNativeBg();
}

// Interstitials.

kh::Routine AdmobAdListener::RequestStaticAd() {
    if (auto* sdk = kh::AdSdk::Current()) {
        // The previous object is destroyed whether it was shown, loaded or still loading, so at
        // most one static interstitial is held.
        if (interstitialStatic) interstitialStatic->Destroy();
        interstitialStatic = sdk->CreateInterstitial(admobStatic, kh::AdKind::Static);
        kh::Ref<AdmobAdListener> self(this);
        interstitialStatic->events.OnAdFailedToLoad = [self](const kh::AdError& e) {
            if (auto* a = self.get()) a->Interstitial_OnAdFailedToLoad(e);
        };
        interstitialStatic->events.OnAdClosed = [self] {
            if (auto* a = self.get()) a->Interstitial_OnAdClosed();
        };
        interstitialStatic->LoadAd({});
    }
    co_await kh::NextFrame{};
}

kh::Routine AdmobAdListener::RequestVideoAd() {
    if (auto* sdk = kh::AdSdk::Current()) {
        if (interstitialVideo) interstitialVideo->Destroy();
        interstitialVideo = sdk->CreateInterstitial(admobInterstitial, kh::AdKind::Video);
        kh::Ref<AdmobAdListener> self(this);
        interstitialVideo->events.OnAdFailedToLoad = [self](const kh::AdError& e) {
            if (auto* a = self.get()) a->Interstitial_OnAdFailedToLoad(e);
        };
        interstitialVideo->events.OnAdClosed = [self] {
            if (auto* a = self.get()) a->Interstitial_OnAdClosed();
        };
        interstitialVideo->LoadAd({});
    }
    co_await kh::NextFrame{};
}

void AdmobAdListener::ShowStaticAd() {
    if (interstitialStatic && interstitialStatic->IsLoaded()) {
        interstitialStatic->Show();
        // Both interstitials share one closed handler; this flag tells it which of them to reload.
        staticAdOpened = true;
        Label("ADMOB_STATIC");
    } else if (Online()) {
        Dispatch(&AdmobAdListener::RequestStaticAd);
    }
}

// limitAds is tested in both branches, so on a low-end device an ad loaded earlier is not shown
// and no new one is requested.
void AdmobAdListener::ShowVideoAd() {
    if (!AdConstants::limitAds && interstitialVideo && interstitialVideo->IsLoaded()) {
        interstitialVideo->Show();
        videoAdOpened = true;
        Label("ADMOB_VIDEO");
    } else if (!AdConstants::limitAds && Online()) {
        Dispatch(&AdmobAdListener::RequestVideoAd);
    }
}

bool AdmobAdListener::IsVideoAdAvailAble() const {
    return !AdConstants::limitAds && interstitialVideo && interstitialVideo->IsLoaded();
}

bool AdmobAdListener::IsStaticAdAvailAble() const { return interstitialStatic && interstitialStatic->IsLoaded(); }

// Asks the ad object itself, unlike isAdmobRewardedAdLoaded, which only remembers the last load
// event.
bool AdmobAdListener::IsRewardedAdLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

// Reloads the kind that was shown. After ShowStaticAd, staticAdOpened is true and videoAdOpened
// false, so only the static ad is requested again. Each flag is cleared first, so one showing
// leads to one reload. This runs on the SDK's thread, hence the dispatch.
void AdmobAdListener::Interstitial_OnAdClosed() {
    if (staticAdOpened) {
        staticAdOpened = false;
        if (Online()) Dispatch(&AdmobAdListener::RequestStaticAd);
    }
    if (videoAdOpened) {
        videoAdOpened = false;
        if (!AdConstants::limitAds && Online()) Dispatch(&AdmobAdListener::RequestVideoAd);
    }
}

void AdmobAdListener::Interstitial_OnAdFailedToLoad(const kh::AdError& e) {
    kh::Log::Write("AdFailedToLoadEventArgs = " + e.message);
    OnAdFailedToLoad(e);
}

void AdmobAdListener::OnAdFailedToLoad(const kh::AdError& e) {
    kh::Log::Write("Load error string: " + e.text);
    kh::Log::Write("Response info: " + e.responseInfo);
}

// Starts coroutines directly, so it belongs on the main thread. Until mediation is initialised it
// requests nothing: it starts an internet check and keeps a banner that loads later from showing
// by itself.
void AdmobAdListener::RequestIntertialVideoAd() {
    if (!MediationInitialization::Instance || !MediationInitialization::Instance->isMediationInitialized) {
        showBannerOnAwake = false;
        if (InternetCheck::Instance) InternetCheck::Instance->CheckInternetAvailablity();
        return;
    }
    if (!IsVideoAdAvailAble()) StartCoroutine(RequestVideoAd());
    if (!IsStaticAdAvailAble()) StartCoroutine(RequestStaticAd());
}

// Rewarded video.

kh::Routine AdmobAdListener::RequestAdmobRewardedAd() {
    if (auto* sdk = kh::AdSdk::Current()) {
        // A rewarded ad is replaced as a whole, with its handlers hooked anew on the new object.
        if (rewardBasedVideo) rewardBasedVideo->Destroy();
        rewardBasedVideo = sdk->CreateRewarded(admobRewarded);
        kh::Ref<AdmobAdListener> self(this);
        rewardBasedVideo->events.OnAdLoaded = [self] {
            if (auto* a = self.get()) a->HandleRewardBasedVideoLoaded();
        };
        rewardBasedVideo->events.OnAdFailedToLoad = [self](const kh::AdError& e) {
            if (auto* a = self.get()) a->HandleRewardBasedVideoFailedToLoad(e);
        };
        rewardBasedVideo->events.OnAdOpening = [] {};
        rewardBasedVideo->events.OnUserEarnedReward = [self] {
            if (auto* a = self.get()) a->HandleRewardBasedVideoRewarded();
        };
        rewardBasedVideo->events.OnAdClosed = [self] {
            if (auto* a = self.get()) a->HandleRewardBasedVideoClosed();
        };
        request = std::make_shared<kh::AdRequest>();
        rewardBasedVideo->LoadAd(*request);
    }
    co_await kh::NextFrame{};
}

// AdsManager reads this flag before it records a showing and calls ShowRewardedAd.
void AdmobAdListener::HandleRewardBasedVideoLoaded() { isAdmobRewardedAdLoaded = true; }

void AdmobAdListener::HandleRewardBasedVideoFailedToLoad(const kh::AdError& e) {
    isAdmobRewardedAdLoaded = false;
    kh::Log::Write("AdFailedToLoadEventArgs = " + e.message);
    OnAdFailedToLoad(e);
}

// Paying does not happen here: the reward and closed events bring the answer later. If the ad is
// not loaded after all, the player is told at once and a new one is requested.
void AdmobAdListener::ShowRewardedAd() {
    if (IsRewardedAdLoaded()) {
        rewardBasedVideo->Show();
        Label("ADMOB_REWARDED");
        return;
    }
    if (AdsManager::instance) AdsManager::instance->NoRewardedAdAvailable();
    if (!AdConstants::limitAds && Online()) Dispatch(&AdmobAdListener::RequestAdmobRewardedAd);
}

void AdmobAdListener::HandleRewardBasedVideoRewarded() { Dispatch(&AdmobAdListener::GaveReward); }

void AdmobAdListener::HandleRewardBasedVideoClosed() { Dispatch(&AdmobAdListener::ClosedReward); }

// Marks the showing as paid before the callback, so that ClosedReward does not report a failure as
// well.
kh::Routine AdmobAdListener::GaveReward() {
    AdConstants::sawCompleteRewardedAd = true;
    if (AdsManager::instance) AdsManager::instance->admobRewardedAdCallBack(true);
    co_await kh::NextFrame{};
}

// Reports a failure only for a video closed without its reward. Earned, then closed: one callback
// with true. Closed early: one callback with false. This relies on GaveReward running before it.
kh::Routine AdmobAdListener::ClosedReward() {
    if (!AdConstants::sawCompleteRewardedAd && AdsManager::instance) AdsManager::instance->admobRewardedAdCallBack(false);
    // Cleared after the test above and before the next ad, or the next video closed early would
    // pass as paid.
    AdConstants::sawCompleteRewardedAd = false;
    if (rewardBasedVideo && !AdConstants::limitAds && Online()) Dispatch(&AdmobAdListener::RequestAdmobRewardedAd);
    co_await kh::NextFrame{};
}
