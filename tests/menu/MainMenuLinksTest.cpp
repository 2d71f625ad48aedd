/*
 * Tests what the main menu's buttons lead to: an outside address, a panel, the share sheet, or the
 * test unlocks. Each test opens the menu in a rig, presses buttons by name, and reads what reached
 * the platform (opened addresses and shares), the analytics events and the profile. Expected
 * addresses, names and pictures mostly come from the same settings and design data the menu uses,
 * so a change there needs no change here. The promoted-game test also needs its data owner in the
 * scene before the menu opens.
 */
#include <gtest/gtest.h>

#include "content/Owners.h"
#include "menu/MenuRig.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "promo/PromoDataController.h"

namespace kh::test {
namespace {

using S = SubMenuNames;

// One row per button. A new rig for each keeps the opened addresses and sub-menus of one button
// out of the next one's result.
TEST(MainMenuLinks, EachLinkOpensItsAddressOrPanelAndSendsItsEvent) {
    struct Case {
        const char* button;
        std::string url;  // empty: nothing opened
        int subMenu;      // -1: none
        AnalyticsEvent event;
    };
    const Case cases[] = {
        {"RateButton", MConstants::StorePage(Settings::Get("store_host"), Settings::Get("app_package")), -1, {"Rate Us", {}}},
        {"YoutubeButton", Settings::Get("video_channel_url"), -1, {"Youtube", {}}},
        {"FacebookButton", Settings::Get("social_page_url"), -1, {"FB", {}}},
        {"MoreGamesButton", "", static_cast<int>(S::MORE_GAMES), {"More Games", {}}},
        {"PrivacyButton", "", static_cast<int>(S::PRIVACY_POLICY), {"Privacy Policy", {}}},
        {"LeaderboardButton", "", -1, {"Leaderboard", {}}},
        {"FreeGoldButton", "", static_cast<int>(S::FREE_GOLD_POPUP), {"FreeGold", {{"position", "MainMenu"}}}},
    };
    for (const auto& c : cases) {
        MenuRig rig;
        rig.Open();
        rig.Tap(c.button);
        // The whole list is compared, so a button that opens its address twice, or opens one when
        // it should not, fails as well.
        EXPECT_EQ(rig.engine.app().openedUrls, c.url.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.url})
            << c.button;
        EXPECT_EQ(rig.OpenSubMenus(), c.subMenu < 0 ? std::vector<int>{} : std::vector<int>{c.subMenu}) << c.button;
        // Only the last event counts, so events sent while the menu opened do not matter. The main
        // menu has to stay shown underneath in each case.
        EXPECT_EQ(rig.events().back(), c.event) << c.button;
        EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0}) << c.button;
    }
}

// The maker's other games: a button each, with its name and icon, whose press opens its store page.
TEST(MainMenuLinks, TheMoreGamesPanelOffersEachGameAndAPressOpensItsStorePage) {
    // The design's own list supplies the expected name, icon and package of each button.
    const auto games = content::LoadPromoDesign().crossPromotion;
    MenuRig rig;
    rig.Open();
    rig.Tap("MoreGamesButton");
    for (std::size_t i = 0; i < games.size(); ++i) {
        // Buttons are numbered from 1 and the list from 0, so MoreGame1 belongs to games[0].
        const std::string button = "MoreGame" + std::to_string(i + 1);
        EXPECT_EQ(rig.Text(button), games[i].Name);
        EXPECT_EQ(rig.Get<Image>(button).sprite, games[i].Icon) << button;
        rig.Tap(button);
        // The addresses pile up in one rig, one more for each game. The size is asserted first, so
        // that back() below is the address this press opened.
        ASSERT_EQ(rig.engine.app().openedUrls.size(), i + 1) << button;
        EXPECT_EQ(rig.engine.app().openedUrls.back(),
                  MConstants::StorePage(Settings::Get("store_host"), games[i].BundleId))
            << button;
    }
}

TEST(MainMenuLinks, TheShareSheetGetsTheSubjectAndTheTextFollowedByTheStoreLink) {
    MenuRig rig;
    rig.Open();
    // Sharing sends no event. The count taken here has to be the same after the press.
    const auto events = rig.events().size();
    rig.Tap("ShareButton");
    ASSERT_EQ(rig.engine.app().shares.size(), 1u);
    // The leading space is part of the expected subject; the comparison is exact.
    EXPECT_EQ(rig.engine.app().shares[0].subject, " Olvanta");
    EXPECT_EQ(rig.engine.app().shares[0].text,
              "Free Download Kravenholt from Google Play Store. https://play.google.com/store/apps/details?id=com.kravenholt.offroad.cargo");
    EXPECT_EQ(rig.events().size(), events);
}

// The promoted-game icon does nothing until an entry is chosen; then it shows that game's
// picture, and a press opens its store page and remembers the click.
TEST(MainMenuLinks, ThePromotedGameShowsTheChosenEntryAndAPressOpensItAndRemembersIt) {
    MenuRig rig;
    // Builds the owner of the promo data first; the entry looked up further down is read from its
    // Instance.
    rig.engine.Build([] { GameObject::Instantiate(content::PromoOwnerPrefab()); });
    rig.Open();
    rig.Press("PromoIcon");
    EXPECT_TRUE(rig.engine.app().openedUrls.empty());
    rig.nav().refreshPromoData();
    const auto pictures = content::LoadMenuDesign().promo.promotedGamePictures;
    // Which entry gets chosen is not fixed, so the test works back from the picture on show. Its
    // position among the design's pictures is also the position of its entry in PromoListList.
    const auto shown = std::find(pictures.begin(), pictures.end(), rig.Get<Image>("PromoIcon").sprite);
    // An unknown picture would give an index past the last picture, so the test stops here before
    // using it.
    ASSERT_NE(shown, pictures.end());
    // A reference and not a copy, so that the click mark the press leaves on the entry can be seen
    // below.
    const auto& entry =
        PromoDataController::Instance->playerData.PromoListList.at(static_cast<std::size_t>(shown - pictures.begin()));
    ASSERT_TRUE(entry.gameLink);
    const std::string link = *entry.gameLink;
    rig.Press("PromoIcon");
    EXPECT_EQ(rig.engine.app().openedUrls, std::vector<std::string>{link});
    EXPECT_TRUE(entry.isPromoClicked);
    EXPECT_EQ(rig.events().back().name, "PromoClicked");
}

// The first fifty presses only count; the fifty-first and each one after it unlock.
TEST(MainMenuLinks, UnlockAllChangesNothingFiftyTimesThenSetsEverythingOnEachLaterPress) {
    MenuRig rig;
    rig.WithTestUnlocks();
    rig.Open();
    for (int i = 0; i < 50; ++i) rig.Press("UnlockAllButton");
    EXPECT_EQ(rig.profile().PlayerGold, 500);
    EXPECT_TRUE(rig.profile().CarsList[4].isLocked);
    rig.Press("UnlockAllButton");
    auto saved = rig.saved();
    // The total is set, not added to: the 500 held before would otherwise give 5000500.
    EXPECT_EQ(saved.PlayerGold, 5000000);
    EXPECT_EQ(saved.PlayerCash, 5000000);
    EXPECT_EQ(saved.LastUnlockedLevel, 20);
    EXPECT_EQ(saved.LastUnlockedMountainLevel, 20);
    for (const auto& car : saved.CarsList) EXPECT_FALSE(car.isLocked) << car.ID;
    EXPECT_EQ(rig.Text("GoldText"), "5000000");
    // Lowering the gold makes the next press visible: it sets the full amount again, without
    // another fifty presses.
    rig.profile().PlayerGold = 3;
    rig.Press("UnlockAllButton");
    EXPECT_EQ(rig.saved().PlayerGold, 5000000);
    // A new navigator counts from 0 again.
    rig.Open();
    // The profile outlives the reopening but the count does not, so this press is the first of
    // fifty again and the 3 stays.
    rig.profile().PlayerGold = 3;
    rig.Press("UnlockAllButton");
    EXPECT_EQ(rig.profile().PlayerGold, 3);
}

// Unlike the button above, this one acts on its first press. It sets 50000 of each as well; added
// to the first-run 500, the gold would come to 50500.
TEST(MainMenuLinks, UnlockAllLevelsOnANewProfileOpensEverythingWithFiftyThousandOfEachSaved) {
    MenuRig rig;
    rig.WithTestUnlocks();
    rig.Open();
    rig.Press("UnlockAllLevelsButton");
    const auto saved = rig.saved();
    EXPECT_EQ(saved.PlayerGold, 50000);
    EXPECT_EQ(saved.PlayerCash, 50000);
    EXPECT_EQ(saved.LastUnlockedLevel, 20);
    EXPECT_EQ(saved.LastUnlockedMountainLevel, 20);
    for (const auto& car : saved.CarsList) EXPECT_FALSE(car.isLocked) << car.ID;
    EXPECT_EQ(rig.Text("GoldText"), "50000");
}

}  // namespace
}  // namespace kh::test
