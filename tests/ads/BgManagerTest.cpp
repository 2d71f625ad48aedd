/*
 * Checks how the backdrop behind a banner is chosen and sized, calling its component directly
 * without any ads. The panel is the ad's size in pixels plus a margin given in units, each unit
 * being screenDpi / 160 pixels with the ratio rounded to a whole number. SetPosition and
 * SetNativePosition share the panels but use separate margins and hide different panels first.
 * AdsManager::instance is global and its removeAds suppresses backdrops, so tests that expect one
 * set it to null.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <fmt/core.h>

#include "ads/AdsManager.h"
#include "ads/BgManager.h"
#include "content/AdObjects.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

using namespace kh;

// width and height are the ad's size in pixels. panel is an index into the panels array of the
// test, and the panel sizes are checked only when it is not -1.
struct BackdropCase {
    const char* name;
    float dpi;
    bool native;  // SetNativePosition instead of SetPosition
    AdPosition position;
    float width, height;
    int panel;  // 0 top, 1 top-right, 2 native, -1 none
    float panelWidth, panelHeight;
};

void PrintTo(const BackdropCase& c, std::ostream* os) { *os << c.name; }

class BannerBackdrop : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(BannerBackdrop, SizesAndShowsOnePanelAndLogsTheDensityPerConversion) {
    const auto& c = GetParam();
    Engine engine;
    engine.app().screenDpi = c.dpi;
    AdsManager::instance = nullptr;
    auto& bg = *GameObject::Instantiate(content::BannerBackdropPrefab()).GetComponent<BgManager>();
    Panel* panels[] = {bg.rectTransformTop.get(), bg.rectTransformTopRight.get(), bg.rectTransformBottomLeftNative.get()};
    // Gives each case a leftover to deal with: SetPosition must hide it, SetNativePosition must
    // leave it.
    panels[1]->gameObject().SetActive(true);  // a banner shown earlier at the top-right
    LogCapture log;
    if (c.native)
        bg.SetNativePosition(c.width, c.height, c.position);
    else
        bg.SetPosition(c.width, c.height, c.position);
    for (int i = 0; i < 3; ++i) {
        const bool expectActive = i == c.panel || (i == 1 && c.native);  // the native call leaves the others alone
        EXPECT_EQ(panels[i]->gameObject().activeSelf(), expectActive) << "panel " << i;
    }
    if (c.panel >= 0) {
        EXPECT_EQ(panels[c.panel]->width, c.panelWidth);
        EXPECT_EQ(panels[c.panel]->height, c.panelHeight);
    }
    const std::string line = fmt::format("Screen.dpi {:g}", c.dpi);
    // A shown backdrop converts two margins, width and height, and logs the density for each. With
    // no backdrop nothing is converted, so nothing is logged.
    EXPECT_EQ(log.Lines(), std::vector<std::string>(c.panel >= 0 ? 2 : 0, line));
}

// Banner margins are 50 and 20 units, native ones 50 and 10. 240 dpi gives 1.5, rounded to 2: 320
// + 100 = 420 and 50 + 40 = 90. 200 dpi gives 1.25, rounded to 1: 370 and 70. Native480 has ratio
// 3: 600 + 150 = 750 and 500 + 30 = 530.
const BackdropCase kBackdrops[] = {
    {"Top320", 320, false, AdPosition::Top, 320, 50, 0, 420, 90},
    {"Top240RoundsUp", 240, false, AdPosition::Top, 320, 50, 0, 420, 90},
    {"Top200RoundsDown", 200, false, AdPosition::Top, 320, 50, 0, 370, 70},
    {"TopRight320", 320, false, AdPosition::TopRight, 320, 50, 1, 420, 90},
    {"BannerAtBottomLeftUsesBannerMargins", 320, false, AdPosition::BottomLeft, 600, 500, 2, 700, 540},
    {"Native480", 480, true, AdPosition::BottomLeft, 600, 500, 2, 750, 530},
    {"OtherPositionNoBackdrop", 320, false, AdPosition::Bottom, 320, 50, -1, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, BannerBackdrop, ::testing::ValuesIn(kBackdrops),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BannerBackdropUnits, TheDensityRatioRoundsHalvesToEvenAndZeroGivesNoMargin) {
    Engine engine;
    auto& bg = *GameObject::Instantiate(content::BannerBackdropPrefab()).GetComponent<BgManager>();
    // 400 / 160 = 2.5 goes down to 2 (20 pixels) while 560 / 160 = 3.5 goes up to 4 (40 pixels).
    // Rounding halves up would give 30 for the first.
    const std::pair<float, int> cases[] = {{400, 20}, {560, 40}, {480, 30}, {160, 10}, {0, 0}};
    for (auto [dpi, pixels] : cases) {
        engine.app().screenDpi = dpi;
        EXPECT_EQ(bg.bannerSizeToPixels(10), pixels) << dpi;
    }
}

TEST(BannerBackdropUnits, RemoveAdsShowsNoBackdropButHidingStillWorks) {
    Engine engine;
    AdsManager* policy = nullptr;
    engine.Build([&] { policy = &GameObject::Create("AdsManager").AddComponent<AdsManager>(); });
    policy->removeAds = true;
    auto& bg = *GameObject::Instantiate(content::BannerBackdropPrefab()).GetComponent<BgManager>();
    // Made visible beforehand to show that the call hides old backdrops even when removeAds keeps
    // it from showing a new one.
    bg.rectTransformTop->gameObject().SetActive(true);
    bg.SetPosition(320, 50, AdPosition::TopRight);
    EXPECT_FALSE(bg.rectTransformTop->gameObject().activeSelf());
    EXPECT_FALSE(bg.rectTransformTopRight->gameObject().activeSelf());
}

// Designers may set each margin apart; every backdrop takes its own pair.
TEST(BannerBackdropUnits, EachCallTakesItsOwnMarginsAndHidesOnlyItsOwnBackdropsFirst) {
    Engine engine;
    // At 160 dpi a unit is one pixel, so margins are added as they stand.
    engine.app().screenDpi = 160;
    AdsManager::instance = nullptr;
    auto& bg = *GameObject::Instantiate(content::BannerBackdropPrefab()).GetComponent<BgManager>();
    // Four different values, so that a margin taken from the wrong pair or axis changes the
    // result.
    bg.widthMargin = 10;
    bg.heightMargin = 20;
    bg.widthMarginNative = 30;
    bg.heightMarginNative = 40;
    Panel& top = *bg.rectTransformTop;
    Panel& native = *bg.rectTransformBottomLeftNative;
    bg.SetNativePosition(100, 50, AdPosition::BottomLeft);
    // 100 + 30 = 130 and 50 + 40 = 90 with the native pair; the banner pair gives 110 and 70
    // below.
    EXPECT_EQ(native.width, 130);
    EXPECT_EQ(native.height, 90);
    bg.SetPosition(100, 50, AdPosition::Top);
    EXPECT_EQ(top.width, 110);
    EXPECT_EQ(top.height, 70);
    EXPECT_TRUE(native.gameObject().activeSelf()) << "the native backdrop stays";
    // The native call at the top: its own backdrop goes, the top one takes the native margins.
    bg.SetNativePosition(100, 50, AdPosition::Top);
    EXPECT_FALSE(native.gameObject().activeSelf());
    EXPECT_TRUE(top.gameObject().activeSelf());
    EXPECT_EQ(top.width, 130);
    EXPECT_EQ(top.height, 90);
}

}  // namespace
