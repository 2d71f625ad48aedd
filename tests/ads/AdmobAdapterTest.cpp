/*
 * Drives the ad adapter through load, show and close cycles against a simulated SDK, and checks
 * which ad objects it holds, what it reports and when it loads again. A test builds an AdRig,
 * often with a behaviour string such as "latency=8" or "nofill=video", steps frames with Settle or
 * Frames so that the SDK's answers arrive, then compares pointers, flags, log lines and shown
 * counts. Adapter fields that steer start-up have to be changed between building the rig and the
 * first Settle. The flags in AdConstants and MConstants are shared by the whole program, not tied
 * to one adapter.
 */
#include <gtest/gtest.h>

#include "AdRig.h"

namespace {

using namespace kh;
using kh::test::AdRig;
using kh::test::AdRigOptions;

TEST(AdmobAdapter, StartUpLoadsEveryPlacementAndHidesTheNativeBannerAtOnce) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    ASSERT_TRUE(a.bannerView && a.nativeBannerView && a.interstitialStatic && a.interstitialVideo && a.rewardBasedVideo);
    EXPECT_TRUE(a.bannerView->visible());
    EXPECT_TRUE(a.IsStaticAdAvailAble());
    EXPECT_TRUE(a.IsVideoAdAvailAble());
    EXPECT_TRUE(a.isAdmobRewardedAdLoaded);
    EXPECT_TRUE(MConstants::ISNATIVE_AD_LOADED);
    EXPECT_FALSE(a.nativeBannerView->visible());
    // Exactly one such line during start-up: the native banner is hidden once, and the ordinary
    // banner stays visible.
    EXPECT_EQ(rig.Count("Hide ad"), 1);
    EXPECT_TRUE(rig.bg().rectTransformTop->gameObject().activeSelf()) << "the loaded banner gets its backdrop";
    EXPECT_FALSE(rig.bg().rectTransformBottomLeftNative->gameObject().activeSelf());
    // The two interstitials use different units: the static one reads "admob_static", the video
    // one "admob_interstitial". Comparing with Settings keeps the test valid when the ids change.
    EXPECT_EQ(a.bannerView->unitId(), Settings::Get("admob_banner"));
    EXPECT_EQ(a.interstitialStatic->unitId(), Settings::Get("admob_static"));
    EXPECT_EQ(a.interstitialVideo->unitId(), Settings::Get("admob_interstitial"));
    EXPECT_EQ(a.rewardBasedVideo->unitId(), Settings::Get("admob_rewarded"));
    EXPECT_EQ(a.nativeBannerView->unitId(), Settings::Get("admob_native_banner"));
}

TEST(AdmobAdapter, ANativeBannerShownWhileItLoadsIsHiddenTheMomentItLoads) {
    AdRigOptions o;
    o.behaviour = "latency=8";
    AdRig rig(o);
    auto& a = rig.adapter();
    // The latency leaves a gap in which the view exists but its ad has not loaded. The wait stops
    // as soon as the view appears, so the show call below falls inside that gap.
    ASSERT_TRUE(rig.FramesUntil([&] { return a.nativeBannerView != nullptr; }, 5));
    ASSERT_FALSE(a.nativeBannerView->IsLoaded());
    a.ShowNativeBannerAd();  // a loading screen opened meanwhile
    // Ten frames outlast the latency of 8. The load then hides the view whatever was asked for
    // earlier, so an early show request does not survive it.
    rig.Frames(10);
    EXPECT_TRUE(a.nativeBannerView->IsLoaded());
    EXPECT_FALSE(a.nativeBannerView->visible());
    EXPECT_TRUE(MConstants::ISNATIVE_AD_LOADED);
}

// The banners' loaded events come from the SDK's thread frames after the request: an adapter
// destroyed meanwhile is not touched (under ASan a use of it fails the test).
TEST(AdmobAdapter, BannersThatLoadAfterTheAdapterIsGoneReachNothing) {
    AdRigOptions o;
    o.behaviour = "latency=8";
    AdRig rig(o);
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.adapter().bannerView && rig.adapter().nativeBannerView; }, 5));
    // These copies keep both views alive after the adapter is destroyed, so the test can still ask
    // them whether their ads loaded.
    const std::shared_ptr<BannerView> banner = rig.adapter().bannerView, native = rig.adapter().nativeBannerView;
    ASSERT_FALSE(banner->IsLoaded() || native->IsLoaded());
    GameObject::Destroy(rig.adapter().gameObject());
    // Twelve frames outlast the latency of 8. The IsLoaded check below proves that the events
    // really came; without it the zero counts would also pass if nothing had happened yet.
    rig.Frames(12);
    EXPECT_FALSE(AdmobAdListener::instance);
    EXPECT_TRUE(banner->IsLoaded() && native->IsLoaded()) << "the events came";
    EXPECT_EQ(rig.Count("Hide ad"), 0);
    EXPECT_FALSE(MConstants::ISNATIVE_AD_LOADED);
    EXPECT_FALSE(rig.bg().rectTransformTop->gameObject().activeSelf()) << "no backdrop for a banner nobody holds";
}

TEST(AdmobAdapter, TestModeUsesTheTestUnitsButTheNativeBannerKeepsItsOwn) {
    AdRigOptions o;
    o.testMode = true;
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    EXPECT_EQ(a.bannerView->unitId(), Settings::Get("admob_test_banner"));
    EXPECT_EQ(a.interstitialStatic->unitId(), Settings::Get("admob_test_interstitial"));
    // Static and video interstitials share a single test unit, while the native banner reads the
    // same key as outside test mode.
    EXPECT_EQ(a.interstitialVideo->unitId(), Settings::Get("admob_test_interstitial"));
    EXPECT_EQ(a.rewardBasedVideo->unitId(), Settings::Get("admob_test_rewarded"));
    EXPECT_EQ(a.nativeBannerView->unitId(), Settings::Get("admob_native_banner"));
}

TEST(AdmobAdapter, RemoveAdsLoadsNoBannerStaticOrNativeAndHidesALaterBannerAsItLoads) {
    AdRigOptions o;
    o.removeAds = true;
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    EXPECT_FALSE(a.bannerView);
    EXPECT_FALSE(a.interstitialStatic);
    EXPECT_FALSE(a.nativeBannerView);
    // Removing ads takes away the banner, the native banner and the static interstitial; the video
    // interstitial and the rewarded video still load.
    EXPECT_TRUE(a.IsVideoAdAvailAble());
    EXPECT_TRUE(a.IsRewardedAdLoaded());
    rig.policy->ShowHideNativeAd(true);
    rig.policy->ShowHideNativeAd(false);
    EXPECT_FALSE(a.nativeBannerView) << "ShowHideNativeAd does nothing";
    // An explicit request creates a view even with ads removed, and the ad does load. It is kept
    // off the screen at load time, together with its backdrop.
    rig.policy->RequestBanner();
    ASSERT_TRUE(a.bannerView);
    rig.Settle();
    EXPECT_TRUE(a.bannerView->IsLoaded());
    EXPECT_FALSE(a.bannerView->visible());
    EXPECT_FALSE(rig.bg().rectTransformTop->gameObject().activeSelf());
}

TEST(AdmobAdapter, TheLowEndFlagKeepsVideosAwayAndReportsNoRewardedVideo) {
    AdRigOptions o;
    o.limitAds = true;
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    EXPECT_FALSE(a.interstitialVideo);
    EXPECT_FALSE(a.rewardBasedVideo);
    // A show with nothing loaded normally starts a load. With the low-end flag up neither call may
    // do so, and only the rewarded one tells the policy that there is no video, hence a count of 1
    // after two calls.
    a.ShowVideoAd();
    a.ShowRewardedAd();
    rig.Settle();
    EXPECT_FALSE(a.interstitialVideo) << "neither shown nor loaded";
    EXPECT_FALSE(a.rewardBasedVideo);
    EXPECT_EQ(rig.policy->noVideo, 1);
    EXPECT_TRUE(a.IsStaticAdAvailAble()) << "the static interstitial is not limited";
}

TEST(AdmobAdapter, AShowWithNothingLoadedStartsOneLoadEachTimeDestroyingTheLast) {
    // Each row pairs a behaviour that leaves one kind of ad unfilled with the adapter's show
    // method and ad field for that kind, as member pointers, so one body covers all three kinds.
    struct Case {
        const char* behaviour;
        void (AdmobAdListener::*show)();
        std::shared_ptr<FullScreenAd> AdmobAdListener::*ad;
        AdKind kind;
        const char* label;
    };
    const Case cases[] = {
        {"nofill=static", &AdmobAdListener::ShowStaticAd, &AdmobAdListener::interstitialStatic, AdKind::Static,
         "ADMOB_STATIC"},
        {"nofill=video", &AdmobAdListener::ShowVideoAd, &AdmobAdListener::interstitialVideo, AdKind::Video,
         "ADMOB_VIDEO"},
        {"nofill=rewarded", &AdmobAdListener::ShowRewardedAd, &AdmobAdListener::rewardBasedVideo, AdKind::Rewarded,
         "ADMOB_REWARDED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        AdRigOptions o;
        o.behaviour = c.behaviour;
        AdRig rig(o);
        rig.Settle();
        auto& a = rig.adapter();
        // An unfilled request still leaves its ad object in the field, present but not loaded.
        // Copying the pointer keeps that object alive, so destroyed() can be read after the
        // adapter has replaced it, and a new object cannot turn up at the same address.
        auto first = a.*c.ad;
        ASSERT_TRUE(first && !first->IsLoaded());
        (a.*c.show)();
        rig.Frames(1);
        auto second = a.*c.ad;
        EXPECT_NE(second, first);
        EXPECT_TRUE(first->destroyed());
        (a.*c.show)();  // before the second load has answered
        rig.Frames(1);
        // A second show does not wait for the load under way: that ad is destroyed too and a third
        // takes its place.
        EXPECT_NE(a.*c.ad, second);
        EXPECT_TRUE(second->destroyed());
        EXPECT_EQ(rig.sdk().shownCount(c.kind), 0);
        EXPECT_EQ(rig.Labels(c.label), 0);
        // Several loads were started and they need not all have answered by now, so the test asks
        // for at least one failure report and not for an exact number.
        EXPECT_GE(rig.Count("AdFailedToLoadEventArgs = No fill."), 1);
        EXPECT_GE(rig.Count("Load error string: Code: 3, Message: No fill."), 1);
        EXPECT_GE(rig.Count("Response info: mediation: no adapter had an ad"), 1);
    }
}

TEST(AdmobAdapter, ClosingAnInterstitialReloadsOnlyThatOne) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto staticAd = a.interstitialStatic;
    auto videoAd = a.interstitialVideo;
    a.ShowStaticAd();
    // The flag is up as soon as the show call returns. The close arrives during Settle, lowers it
    // and starts the reload.
    EXPECT_TRUE(a.staticAdOpened);
    rig.Settle();
    EXPECT_FALSE(a.staticAdOpened);
    EXPECT_NE(a.interstitialStatic, staticAd);
    EXPECT_TRUE(a.IsStaticAdAvailAble());
    EXPECT_EQ(a.interstitialVideo, videoAd);
    // The reload has replaced the static ad, so the pointer is read again. The later check that
    // the video's close leaves the static ad alone needs the current one.
    staticAd = a.interstitialStatic;
    a.ShowVideoAd();
    rig.Settle();
    EXPECT_FALSE(a.videoAdOpened);
    EXPECT_NE(a.interstitialVideo, videoAd);
    EXPECT_TRUE(a.IsVideoAdAvailAble());
    EXPECT_EQ(a.interstitialStatic, staticAd);
    EXPECT_EQ(rig.Labels("ADMOB_STATIC"), 1);
    EXPECT_EQ(rig.Labels("ADMOB_VIDEO"), 1);
}

TEST(AdmobAdapter, ARewardedShowingCallsThePolicyOnceOnTheMainThreadThenReloads) {
    for (const char* reward : {"reward=watch", "reward=skip"}) {
        AdRigOptions o;
        o.behaviour = reward;
        AdRig rig(o);
        rig.Settle();
        auto& a = rig.adapter();
        auto video = a.rewardBasedVideo;
        // The request is kept so that the one built for the reload can be told apart from it.
        auto request = a.request;
        ASSERT_TRUE(request);
        a.ShowRewardedAd();
        rig.Settle();
        EXPECT_NE(a.request, request) << "each load builds its own request";
        // The policy gets one answer for each showing: true for "reward=watch", false for
        // "reward=skip". Comparing the whole vector also catches a second call.
        const std::vector<bool> expected{std::string(reward) == "reward=watch"};
        EXPECT_EQ(rig.policy->answers, expected) << reward;
        EXPECT_EQ(rig.policy->offMainThread, 0);
        // The flag is shared by the whole program, so a value left set would outlast this video.
        // It has to be down after a watched video as well as after a skipped one.
        EXPECT_FALSE(AdConstants::sawCompleteRewardedAd) << "cleared by the close";
        EXPECT_NE(a.rewardBasedVideo, video) << "the next video is loading";
        EXPECT_TRUE(a.IsRewardedAdLoaded());
        EXPECT_EQ(rig.Labels("ADMOB_REWARDED"), 1);
    }
}

TEST(AdmobAdapter, AUsedRewardedVideoStillFlaggedLoadedReportsNoVideoAndLoadsAnother) {
    AdRigOptions o;
    o.behaviour = "show=50";  // the video is still on screen
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    a.ShowRewardedAd();
    rig.Frames(2);
    // The flag tells that a video was loaded, not that it can still be shown; showing the video
    // does not lower it.
    EXPECT_TRUE(a.isAdmobRewardedAdLoaded);
    // The policy goes by that flag and asks the adapter, which finds the video used up and reports
    // that there is none. The shown count therefore stays at 1.
    rig.policy->ShowRewardedAdd();
    EXPECT_EQ(rig.policy->noVideo, 1);
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Rewarded), 1);
}

TEST(AdmobAdapter, OfflineNothingLoadsAndShowsDoNothing) {
    AdRigOptions o;
    o.online = false;
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    // Of these five calls only the rewarded one has someone waiting for an answer, so noVideo ends
    // at 1. The others leave no ad object behind.
    a.ShowStaticAd();
    a.ShowVideoAd();
    a.ShowBannerAd();
    a.ShowNativeBannerAd();
    a.ShowRewardedAd();
    rig.Settle();
    EXPECT_EQ(rig.policy->noVideo, 1);
    EXPECT_FALSE(a.bannerView || a.nativeBannerView || a.interstitialStatic || a.interstitialVideo || a.rewardBasedVideo);
    EXPECT_FALSE(rig.policy->isGamePlayAdReadyToShow());
    EXPECT_FALSE(rig.policy->isAdReady());
}

TEST(AdmobAdapter, StartUpLoadsNoRewardedVideoWhenSwitchedOffButARequestStillLoadsOne) {
    AdRig rig;
    rig.adapter().loadRewardedAd = false;  // the designer's choice, before the SDK answers
    rig.Settle();
    auto& a = rig.adapter();
    EXPECT_TRUE(a.IsVideoAdAvailAble() && a.IsStaticAdAvailAble());
    EXPECT_FALSE(a.rewardBasedVideo);
    // With start-up loading switched off the first request finds nothing: it reports no video and
    // starts a load, which the next Settle completes.
    a.ShowRewardedAd();
    rig.Settle();
    EXPECT_EQ(rig.policy->noVideo, 1);
    EXPECT_TRUE(a.IsRewardedAdLoaded());
}

TEST(AdmobAdapter, ADeviceThatGoesOfflineBeforeTheSdkAnswersLoadsNothing) {
    AdRigOptions o;
    o.behaviour = "latency=8";
    AdRig rig(o);
    auto& check = *InternetCheck::Instance;
    // The device must be online first, so that the SDK's start-up begins. The connection is then
    // lost before the delayed answer comes.
    ASSERT_TRUE(rig.FramesUntil([&] { return check.isInternetAvailable; }, 5));
    // Simulate only sets what web requests answer from now on. The adapter's side learns of it
    // through the new check, whose result needs frames to arrive.
    WebRequest::Simulate(WebResult{true, 0, "offline"});
    check.CheckInternetAvailablity();
    rig.Frames(2);
    ASSERT_FALSE(check.isInternetAvailable);
    rig.Settle();
    // The SDK still finishes its start-up once, so it is the lost connection that holds the loads
    // back.
    EXPECT_EQ(rig.Count("------Admob Initialized Successful------"), 1);
    auto& a = rig.adapter();
    EXPECT_FALSE(a.bannerView || a.nativeBannerView || a.interstitialStatic || a.interstitialVideo ||
                 a.rewardBasedVideo);
}

TEST(AdmobAdapter, AFailedRewardedLoadClearsTheLoadedFlagSoThePolicyStopsAskingTheAdapter) {
    AdRigOptions o;
    o.behaviour = "nofill=rewarded";
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    // With the flag up the first policy call reaches the adapter, which reports no video (noVideo
    // 1) and loads again. That load fails and lowers the flag, so the second policy call stops
    // before the adapter and noVideo stays 1.
    a.isAdmobRewardedAdLoaded = true;  // as a video loaded and shown earlier leaves it
    rig.policy->ShowRewardedAdd();     // the adapter finds nothing loaded and loads again
    EXPECT_EQ(rig.policy->noVideo, 1);
    rig.Settle();
    EXPECT_FALSE(a.isAdmobRewardedAdLoaded);
    rig.policy->ShowRewardedAdd();
    EXPECT_EQ(rig.policy->noVideo, 1) << "the adapter was not asked again";
}

TEST(AdmobAdapter, AskingForInterstitialsBeforeTheSdkIsReadyRunsTheCheckAgainAndHidesTheNextBanner) {
    AdRigOptions o;
    o.behaviour = "adapters=none";
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    // With "adapters=none" the SDK does not become ready. The request then loads nothing; it
    // starts the internet check over and turns off showBannerOnAwake.
    a.RequestIntertialVideoAd();
    EXPECT_FALSE(a.showBannerOnAwake);
    rig.Settle();
    // One line from start-up and one from the repeated check.
    EXPECT_EQ(rig.Count("------Internet Available------"), 2);
    EXPECT_FALSE(a.interstitialVideo || a.interstitialStatic);
    // A banner can be requested without the SDK being ready. It loads, but with showBannerOnAwake
    // off it stays hidden and gets no backdrop.
    rig.policy->RequestBanner();
    rig.Settle();
    ASSERT_TRUE(a.bannerView && a.bannerView->IsLoaded());
    EXPECT_FALSE(a.bannerView->visible());
    EXPECT_FALSE(rig.bg().rectTransformTop->gameObject().activeSelf());
}

TEST(AdmobAdapter, AskingForInterstitialsOnceTheSdkIsReadyLoadsOnlyTheMissingOnes) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    const auto video = a.interstitialVideo;
    const auto staticAd = a.interstitialStatic;
    a.RequestIntertialVideoAd();
    EXPECT_EQ(a.interstitialVideo, video);
    EXPECT_EQ(a.interstitialStatic, staticAd);
    // Unlike a request made before the SDK is ready, this one leaves the banner setting alone.
    EXPECT_TRUE(a.showBannerOnAwake);
    a.ShowVideoAd();  // used up by its showing
    // No frame passes between the show and this request, so the new video comes from the request
    // and not from the reload that follows a close.
    a.RequestIntertialVideoAd();
    EXPECT_NE(a.interstitialVideo, video);
    EXPECT_EQ(a.interstitialStatic, staticAd);
    a.ShowStaticAd();
    a.RequestIntertialVideoAd();
    EXPECT_NE(a.interstitialStatic, staticAd);
}

TEST(AdmobAdapter, TheLowEndFlagRaisedAfterLoadingKeepsTheLoadedVideoOffAndStopsItsReload) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto video = a.interstitialVideo;
    // The flag is read at each availability check, not just at load time, so an ad that is already
    // loaded becomes unavailable at once.
    AdConstants::limitAds = true;
    EXPECT_FALSE(a.IsVideoAdAvailAble());
    a.ShowVideoAd();
    rig.Settle();
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Video), 0);
    EXPECT_EQ(a.interstitialVideo, video);
    // Shown before the flag went up: its close loads no other.
    AdConstants::limitAds = false;
    a.ShowVideoAd();
    // Raised again after the show but before the close is delivered. The unchanged pointer below
    // proves that the close started no reload.
    AdConstants::limitAds = true;
    rig.Settle();
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Video), 1);
    EXPECT_EQ(a.interstitialVideo, video);
    // The flag outlives this rig, so it is put back for the tests that follow.
    AdConstants::limitAds = false;
}

}  // namespace
