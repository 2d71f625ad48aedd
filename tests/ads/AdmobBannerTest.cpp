/*
 * Checks that the banner, the native banner and their backdrop panels appear, move, resize and
 * vanish together. Each test lets an AdRig load its ads, then acts through the policy or the
 * adapter and compares the SDK view with the panels of the backdrop object. Position and size
 * choices belong before the first Settle, because the views are built during it; setPosition is
 * the call that moves a banner already on screen.
 */
#include <gtest/gtest.h>

#include "AdRig.h"

namespace {

using namespace kh;
using kh::test::AdRig;

bool Shown(const Ref<Panel>& p) { return p->gameObject().activeSelf(); }

// The rig's screen has 320 dpi: the SDK reports 2 pixels a unit and the backdrop margins are
// doubled too (a 320 × 50 banner is 640 × 100 pixels, its backdrop 740 × 140).

TEST(AdmobBanner, AHiddenBannerComesBackWithItsBackdropAndIsReportedEachTimeItIsShown) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto& bg = rig.bg();
    ASSERT_TRUE(a.bannerView->visible());
    // Only a banner shown on request adds a label; the RequestBanner call below brings the count
    // to 1.
    EXPECT_EQ(rig.Labels("ADMOB_BANNER"), 0) << "a banner that shows itself on load is not reported";
    rig.policy->RemoveBanner();
    EXPECT_FALSE(a.bannerView->visible());
    EXPECT_FALSE(Shown(bg.rectTransformTop));
    rig.policy->RequestBanner();
    EXPECT_TRUE(a.bannerView->visible());
    ASSERT_TRUE(Shown(bg.rectTransformTop));
    // The margins are 50 and 20 units, doubled at 320 dpi: 640 + 100 = 740 wide and 100 + 40 = 140
    // high.
    EXPECT_EQ(bg.rectTransformTop->width, 740);
    EXPECT_EQ(bg.rectTransformTop->height, 140);
    EXPECT_FALSE(Shown(bg.rectTransformTopRight));
    EXPECT_EQ(rig.Labels("ADMOB_BANNER"), 1);
    rig.policy->ShowPauseAd();
    EXPECT_FALSE(a.bannerView->visible());
    EXPECT_FALSE(Shown(bg.rectTransformTop));
}

TEST(AdmobBanner, GameplayMovesTheBannerAndItsBackdropToTheTopRightAndBack) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto& bg = rig.bg();
    ASSERT_EQ(a.bannerView->position(), AdPosition::Top);
    // No frame is stepped before the checks: the call itself updates the stored position, moves
    // the live view and swaps one backdrop for the other.
    a.setPosition(true);
    EXPECT_EQ(a.bannerPosition, AdPosition::TopRight);
    EXPECT_EQ(a.bannerView->position(), AdPosition::TopRight);
    EXPECT_TRUE(Shown(bg.rectTransformTopRight));
    EXPECT_FALSE(Shown(bg.rectTransformTop));
    a.setPosition(false);
    EXPECT_EQ(a.bannerView->position(), AdPosition::Top);
    EXPECT_TRUE(Shown(bg.rectTransformTop));
    EXPECT_FALSE(Shown(bg.rectTransformTopRight));
}

TEST(AdmobBanner, ASmartBannerSpansTheScreenAndKeepsThatSize) {
    AdRig rig;
    rig.adapter().isSmartBanner = true;  // the designer's choice, before the banner is made
    rig.Settle();
    auto& a = rig.adapter();
    EXPECT_TRUE(a.adSize.fullWidth);
    EXPECT_EQ(a.bannerView->GetWidthInPixels(), static_cast<float>(rig.engine.app().screenWidth));
    // The screen width is already in pixels, so only the margin is scaled: 50 units at 2 pixels
    // each add 100.
    EXPECT_EQ(rig.bg().rectTransformTop->width, static_cast<float>(rig.engine.app().screenWidth + 100));
}

TEST(AdmobBanner, TheNativeBannerShowsWithItsBackdropAtTheBottomLeftAndHidesWithIt) {
    AdRig rig;
    // This setting moves the view only. The native backdrop has a single panel, at the bottom
    // left.
    rig.adapter().nativeBannerPosition = AdPosition::Center;  // the backdrop stays bottom-left
    rig.Settle();
    auto& a = rig.adapter();
    auto& bg = rig.bg();
    ASSERT_TRUE(MConstants::ISNATIVE_AD_LOADED);
    EXPECT_EQ(a.nativeBannerView->position(), AdPosition::Center);
    rig.policy->ShowHideNativeAd(true);
    EXPECT_TRUE(a.nativeBannerView->visible());
    ASSERT_TRUE(Shown(bg.rectTransformBottomLeftNative));
    // The native margins are 50 and 10 units, so 300 × 2 + 100 = 700 and 250 × 2 + 20 = 520. The
    // height margin differs from the ordinary banner's 20.
    EXPECT_EQ(bg.rectTransformBottomLeftNative->width, 700) << "a 300 × 250 medium rectangle";
    EXPECT_EQ(bg.rectTransformBottomLeftNative->height, 520);
    EXPECT_EQ(rig.Labels("ADMOB_BANNER_NATIVE"), 1);
    EXPECT_TRUE(Shown(bg.rectTransformTop)) << "the banner's backdrop is left alone";
    rig.policy->ShowHideNativeAd(false);
    EXPECT_FALSE(a.nativeBannerView->visible());
    EXPECT_FALSE(Shown(bg.rectTransformBottomLeftNative));
    EXPECT_TRUE(Shown(bg.rectTransformTop));
    // A later request keeps the view and marks the native banner as not ready again.
    auto view = a.nativeBannerView;
    a.RequestNativeBannerAd();
    EXPECT_EQ(a.nativeBannerView, view);
    // The flag drops although the view stays the same, so holding a view does not mean that the
    // native banner is ready.
    EXPECT_FALSE(MConstants::ISNATIVE_AD_LOADED);
}

TEST(AdmobBanner, OpeningTheNativeBannerIsRememberedInItsLogLines) {
    AdRig rig;
    rig.Settle();
    auto& a = rig.adapter();
    auto& events = a.nativeBannerView->events;  // the SDK reports a tap on the ad through these
    // The start-up lines are dropped because the whole log is compared below.
    rig.log.Clear();
    // The first close comes before any opening and logs False. Opening sets adViewed, and the
    // later close logs True since closing does not reset it.
    events.OnAdClosed();
    events.OnAdOpening();
    events.OnAdClosed();
    EXPECT_TRUE(a.adViewed);
    EXPECT_EQ(rig.log.Lines(), (std::vector<std::string>{"Interstitial_OnAdClosed False", "NativeBannerOpen True",
                                                         "Interstitial_OnAdClosed True"}));
}

}  // namespace
