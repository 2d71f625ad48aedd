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
    EXPECT_EQ(rig.Count("Hide ad"), 1);
    EXPECT_TRUE(rig.bg().rectTransformTop->gameObject().activeSelf()) << "the loaded banner gets its backdrop";
    EXPECT_FALSE(rig.bg().rectTransformBottomLeftNative->gameObject().activeSelf());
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
    ASSERT_TRUE(rig.FramesUntil([&] { return a.nativeBannerView != nullptr; }, 5));
    ASSERT_FALSE(a.nativeBannerView->IsLoaded());
    a.ShowNativeBannerAd();  // a loading screen opened meanwhile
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
    const std::shared_ptr<BannerView> banner = rig.adapter().bannerView, native = rig.adapter().nativeBannerView;
    ASSERT_FALSE(banner->IsLoaded() || native->IsLoaded());
    GameObject::Destroy(rig.adapter().gameObject());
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
    EXPECT_TRUE(a.IsVideoAdAvailAble());
    EXPECT_TRUE(a.IsRewardedAdLoaded());
    rig.policy->ShowHideNativeAd(true);
    rig.policy->ShowHideNativeAd(false);
    EXPECT_FALSE(a.nativeBannerView) << "ShowHideNativeAd does nothing";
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
    a.ShowVideoAd();
    a.ShowRewardedAd();
    rig.Settle();
    EXPECT_FALSE(a.interstitialVideo) << "neither shown nor loaded";
    EXPECT_FALSE(a.rewardBasedVideo);
    EXPECT_EQ(rig.policy->noVideo, 1);
    EXPECT_TRUE(a.IsStaticAdAvailAble()) << "the static interstitial is not limited";
}

TEST(AdmobAdapter, AStaticShowWithNothingLoadedStartsOneLoadEachTimeDestroyingTheLast) {
    AdRigOptions o;
    o.behaviour = "nofill=static";
    AdRig rig(o);
    rig.Settle();
    auto& a = rig.adapter();
    auto first = a.interstitialStatic;
    ASSERT_TRUE(first && !first->IsLoaded());
    a.ShowStaticAd();
    rig.Frames(1);
    auto second = a.interstitialStatic;
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->destroyed());
    a.ShowStaticAd();  // before the second load has answered
    rig.Frames(1);
    EXPECT_NE(a.interstitialStatic, second);
    EXPECT_TRUE(second->destroyed());
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Static), 0);
    EXPECT_EQ(rig.Labels("ADMOB_STATIC"), 0);
    EXPECT_GE(rig.Count("AdFailedToLoadEventArgs = No fill."), 1);
    EXPECT_GE(rig.Count("Load error string: Code: 3, Message: No fill."), 1);
}

TEST(AdmobAdapter, ClosingAnInterstitialReloadsOnlyThatOne) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto staticAd = a.interstitialStatic;
    auto videoAd = a.interstitialVideo;
    a.ShowStaticAd();
    EXPECT_TRUE(a.staticAdOpened);
    rig.Settle();
    EXPECT_FALSE(a.staticAdOpened);
    EXPECT_NE(a.interstitialStatic, staticAd);
    EXPECT_TRUE(a.IsStaticAdAvailAble());
    EXPECT_EQ(a.interstitialVideo, videoAd);
    staticAd = a.interstitialStatic;
    a.ShowVideoAd();
    rig.Settle();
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
        a.ShowRewardedAd();
        rig.Settle();
        const std::vector<bool> expected{std::string(reward) == "reward=watch"};
        EXPECT_EQ(rig.policy->answers, expected) << reward;
        EXPECT_EQ(rig.policy->offMainThread, 0);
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
    EXPECT_TRUE(a.isAdmobRewardedAdLoaded);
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
    a.ShowStaticAd();
    a.ShowVideoAd();
    a.ShowBannerAd();
    a.ShowNativeBannerAd();
    rig.Settle();
    EXPECT_FALSE(a.bannerView || a.nativeBannerView || a.interstitialStatic || a.interstitialVideo || a.rewardBasedVideo);
    EXPECT_FALSE(rig.policy->isGamePlayAdReadyToShow());
    EXPECT_FALSE(rig.policy->isAdReady());
}

}  // namespace
