/*
 * Drives the promoted-game picture, the store link button, the cross-promotion panel and the
 * more-games screen through an engine on a temporary folder, and checks the pictures shown, the
 * pages opened, the events reported, the ad calls and the saved promo file. Most tests use a small
 * rig that builds only the owners the components look up, add one component to an inactive object,
 * fill in its fields and then show it. The others open the real menu and tap its buttons. Time
 * passes only as a test steps the engine, and work such as a destruction or a scene load is
 * checked after such a step.
 */
#include <gtest/gtest.h>

#include <set>

#include "analytics/TaldoAnalysisManager.h"
#include "content/Owners.h"
#include "menu/MenuRig.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "platform/Settings.h"
#include "promo/CrossPromotion.h"
#include "promo/MoreGames.h"
#include "promo/PromoButton.h"
#include "promo/PromoClickController.h"
#include "promo/PromoController.h"
#include "promo/PromoDataController.h"

namespace kh::test {
namespace {

// The second game has no wide picture, which is what the RectangleIcon test relies on. Bundles and
// icons are all different, so a test can find the drawn game by either one.
const std::vector<AdsList> kGames{
    {"Wide One", "icon1", "wide1", "com.example.one", "First", "4.1"},
    {"Square Two", "icon2", "", "com.example.two", "Second", "4.2"},
    {"Wide Three", "icon3", "wide3", "com.example.three", "Third", "4.3"},
};

// A scripted ad policy, the cross-promotion list and the promo owner (its defaults from the
// content), on a fresh data folder.
struct PromoRig {
    // Declared before the engine, so it is destroyed after it: the folder is still there while the
    // engine shuts down.
    TempDir dir;
    Engine engine;
    // Borrowed, not owned: the component belongs to its game object and is set while the
    // constructor builds the scene.
    ScriptedAds* ads = nullptr;
    // Takes the list by value and moves it into the controller, so a test can pass its own games
    // or clear the controller's list without touching kGames.
    explicit PromoRig(std::vector<AdsList> games = kGames) {
        // Must come before Build, because the promo owner made there keeps its file in this
        // folder.
        engine.app().persistentDataPath = dir.path();
        // A fixed seed repeats the same draws on each run, so the tests that draw 60 times do not
        // pass or fail by luck.
        Random::InitState(7);
        engine.Build([&] {
            auto& a = GameObject::Create("AdsManager");
            ads = &a.AddComponent<ScriptedAds>();
            GameObject::Create("PromoController").AddComponent<PromoController>().adsList = std::move(games);
            GameObject::Create("Taldo").AddComponent<TaldoAnalysisManager>();
            GameObject::Create("Analytics").AddComponent<AnalyticsScript>();
            GameObject::Instantiate(content::PromoOwnerPrefab());
        });
    }
    // The owner's live list, not a copy: tests edit it in place before a button reads it. It goes
    // through the singleton, so it must not be called once the owner is destroyed.
    std::vector<PromoDataSerializeableScript>& entries() { return PromoDataController::Instance->playerData.PromoListList; }
    // Waits for pending writes and then decodes the file itself, so a test sees what a restart
    // would load and not what is still in memory.
    PromoDataSrialized saved() {
        kh::state::RecordWriter::WaitForAll();
        return DecodePromo(ReadFileCapped(dir.file("Promodata.Gd"), 1 << 20));
    }
    // Switches the object off before adding the component, so nothing runs on showing until the
    // fields are set. With active false the caller fills them in and calls SetActive(true) itself.
    template <class T>
    T& Add(const std::string& name, bool active = true) {
        T* made = nullptr;
        engine.Build([&] {
            auto& o = GameObject::Create(name);
            o.SetActive(false);
            made = &o.AddComponent<T>();
        });
        if (active) made->gameObject().SetActive(true);
        return *made;
    }
    // The picture for a game is found by its Id, counted from 1: Id 2 shows "pic2". The image sits
    // on the button's own object here, so hiding the picture hides the whole button. Tests that
    // need the two apart replace promoImage before showing it.
    PromoClickController& Promoted(bool active = true) {
        auto& p = Add<PromoClickController>("Promoted", false);
        p.promoSpriteList = {"pic1", "pic2", "pic3"};
        p.promoImage = &p.gameObject().AddComponent<Image>();
        if (active) p.gameObject().SetActive(true);
        return p;
    }
};

TEST(PromoClickController, WithEveryEntryClickedTheButtonHidesItself) {
    PromoRig rig;
    rig.entries().resize(2);
    for (auto& e : rig.entries()) e.isPromoClicked = true;
    auto& p = rig.Promoted();
    EXPECT_FALSE(p.gameObject().activeSelf());
}

TEST(PromoClickController, PressingGameOneSavesItClickedOpensItsLinkReportsAndShowsGameTwo) {
    PromoRig rig;
    rig.entries().resize(2);
    // With game 2 already clicked, game 1 is the only choice left, so the test knows which one
    // comes up.
    rig.entries()[1].isPromoClicked = true;
    auto& p = rig.Promoted();
    ASSERT_TRUE(p.shown());
    ASSERT_EQ(p.shown()->Id, 1);
    EXPECT_EQ(p.promoImage->sprite, "pic1");
    // Frees game 2 again, so the press below has a next game to move on to.
    rig.entries()[1].isPromoClicked = false;
    p.PromoteGame();
    EXPECT_TRUE(rig.saved().PromoListList[0].isPromoClicked);
    // Only the entry that was shown may be marked; the one that comes up next stays unclicked in
    // the file.
    EXPECT_FALSE(rig.saved().PromoListList[1].isPromoClicked);
    EXPECT_EQ(rig.engine.app().openedUrls,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.kravenholt.mountain.bus"});
    EXPECT_EQ(rig.engine.analytics().events().back().name, "PromoClicked");
    ASSERT_EQ(p.shown()->Id, 2);
    EXPECT_EQ(p.promoImage->sprite, "pic2");
    EXPECT_TRUE(p.gameObject().activeSelf());
    // Game 2 pressed too: nothing is left, the button hides.
    p.PromoteGame();
    EXPECT_FALSE(p.gameObject().activeSelf());
}

TEST(PromoClickController, WithoutAChosenEntryAPressDoesNothing) {
    PromoRig rig;
    // Never activated, so no entry has been chosen when the press comes.
    auto& p = rig.Promoted(false);
    p.PromoteGame();
    EXPECT_TRUE(rig.engine.app().openedUrls.empty());
    EXPECT_TRUE(rig.engine.analytics().events().empty());
}

TEST(PromoClickController, WithoutAnOwnerOrAnyEntryThePictureHides) {
    for (bool owner : {false, true}) {
        SCOPED_TRACE(owner ? "no entries" : "no owner");
        PromoRig rig;
        rig.entries().clear();
        // The comma keeps both calls under the if. The step lets the destruction happen before the
        // button is shown and looks for its owner.
        if (!owner) GameObject::Destroy(PromoDataController::Instance->gameObject()), rig.engine.Step(0.02);
        auto& p = rig.Promoted(false);
        // A separate object for the picture, so the check is about the picture being hidden and
        // not the button.
        auto& picture = GameObject::Create("Picture");
        p.promoImage = &picture.AddComponent<Image>();
        p.gameObject().SetActive(true);
        EXPECT_FALSE(picture.activeSelf());
        EXPECT_FALSE(p.shown());
    }
}

// The picture on an object of its own: hidden with nothing left, shown again once a game is.
TEST(PromoClickController, AHiddenPictureComesBackWithTheNextUnclickedGame) {
    PromoRig rig;
    rig.entries().resize(2);
    for (auto& e : rig.entries()) e.isPromoClicked = true;
    auto& p = rig.Promoted(false);
    auto& picture = GameObject::Create("Picture");
    p.promoImage = &picture.AddComponent<Image>();
    p.gameObject().SetActive(true);
    ASSERT_FALSE(picture.activeSelf());
    // Only the Id and the flag matter for the choice: Id 2 leads to "pic2" even though the link is
    // null.
    rig.entries()[1] = {2, std::nullopt, false};
    p.refreshPromoData();
    EXPECT_TRUE(picture.activeSelf());
    EXPECT_EQ(p.promoImage->sprite, "pic2");
}

TEST(PromoButton, WithRectangleIconItNeverShowsAGameWithoutAWidePicture) {
    PromoRig rig;
    auto& b = rig.Add<PromoButton>("Promo", false);
    b.RectangleIcon = true;
    b.myIconImage = &b.gameObject().AddComponent<Image>();
    b.gameObject().AddComponent<Button>();
    b.gameObject().SetActive(true);
    // Collecting the bundles guards against a draw that is stuck on one game: both wide games have
    // to come up, not merely the square one stay away.
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        b.Setup();
        EXPECT_NE(b.shownBundle(), "com.example.two");
        EXPECT_EQ(b.myIconImage->sprite, b.shownBundle() == "com.example.one" ? "wide1" : "wide3");
        seen.insert(b.shownBundle());
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(PromoButton, WithNoWidePictureAtAllItStaysAsItIs) {
    // The only game has no wide picture, so a wide button has nothing to draw from and must keep
    // both its sprite and its empty bundle.
    PromoRig rig({{"Square", "icon", "", "com.example.square", "", ""}});
    auto& b = rig.Add<PromoButton>("Promo", false);
    b.RectangleIcon = true;
    b.myIconImage = &b.gameObject().AddComponent<Image>();
    b.myIconImage->sprite = "as designed";
    b.gameObject().SetActive(true);
    rig.engine.Step(0.02);
    EXPECT_EQ(b.myIconImage->sprite, "as designed");
    EXPECT_EQ(b.shownBundle(), "");
}

TEST(PromoButton, ChangesEveryTwoSecondsAndAPressOpensTheShownGameOnceHoweverOftenItWasShown) {
    PromoRig rig;
    auto& b = rig.Add<PromoButton>("Promo", false);
    b.myIconImage = &b.gameObject().AddComponent<Image>();
    auto& button = b.gameObject().AddComponent<Button>();
    b.gameObject().SetActive(true);
    // Hiding and showing again checks that a second showing adds no second press handler; with
    // two, the press below would open the page twice.
    b.gameObject().SetActive(false);
    b.gameObject().SetActive(true);
    rig.engine.Step(0.02);
    EXPECT_FALSE(b.shownBundle().empty());
    int changes = 0;
    std::string last = b.myIconImage->sprite;
    for (int i = 0; i < 100; ++i) {  // 10 s: draws at 2, 4, 6, 8 and 10 s
        rig.engine.Step(0.1);
        // Counts visible changes, not draws. The bounds below leave room for a draw that picks the
        // game already shown: five draws give at most five changes.
        if (b.myIconImage->sprite != last) ++changes, last = b.myIconImage->sprite;
    }
    EXPECT_LE(changes, 5);
    EXPECT_GE(changes, 1);
    button.Press();
    // The bundle is read after the press, which still names the opened game because the press's
    // own draw comes 2 s later.
    EXPECT_EQ(rig.engine.app().openedUrls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + b.shownBundle()});
}

TEST(PromoButton, EveryGameOfTheListComesUpAndAnEmptyListLeavesTheButtonAsItIs) {
    PromoRig rig;
    auto& b = rig.Add<PromoButton>("Promo", false);
    b.myIconImage = &b.gameObject().AddComponent<Image>();
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        // The object was never shown, so each draw here comes from this call and not from a timer.
        b.Setup();
        seen.insert(b.shownBundle());
    }
    EXPECT_EQ(seen.size(), kGames.size());
    // Empties the list after games have been shown: a draw with nothing to choose from must leave
    // the current sprite alone.
    PromoController::instance->adsList.clear();
    b.myIconImage->sprite = "as designed";
    b.Setup();
    EXPECT_EQ(b.myIconImage->sprite, "as designed");
}

// The repeating draw restarts with each showing (at 1, 3, 5 s after a showing at 1 s) and a
// press adds one draw 2 s later; a marker in the picture shows when a draw came.
TEST(PromoButton, AShowingRestartsTheDrawsAndAPressDrawsOnce2SecondsLater) {
    PromoRig rig;
    auto& b = rig.Add<PromoButton>("Promo", false);
    b.myIconImage = &b.gameObject().AddComponent<Image>();
    auto& button = b.gameObject().AddComponent<Button>();
    auto& o = b.gameObject();
    o.SetActive(true);
    rig.engine.StepFor(0.5, 0.05);
    o.SetActive(false);
    rig.engine.StepFor(0.5, 0.05);
    o.SetActive(true);
    // Enough for the draw that comes with the showing at 1 s, so it cannot overwrite the marker
    // set next.
    rig.engine.StepFor(0.2, 0.05);
    b.myIconImage->sprite = "marker";
    button.Press();  // at 1.2 s
    // Had the first showing's draws kept running, one would fall at 2 s, inside this stretch, and
    // replace the marker.
    rig.engine.StepFor(1.0, 0.05);
    EXPECT_EQ(b.myIconImage->sprite, "marker") << "no draw from 1.2 to 2.2 s";
    rig.engine.StepFor(0.85, 0.05);  // past the draw at 3 s
    // Set again at 3.05 s, after the repeating draw at 3 s. The next repeating draw is at 5 s, so
    // a change by 3.4 s can only come from the press.
    b.myIconImage->sprite = "marker";
    rig.engine.StepFor(0.35, 0.05);
    EXPECT_NE(b.myIconImage->sprite, "marker") << "the press's draw at 3.2 s";
}

TEST(CrossPromotion, FillsThePanelAndInstallOpensReportsDestroysAndBringsTheBannerBack) {
    PromoRig rig;
    auto& c = rig.Add<CrossPromotion>("Panel", false);
    c.gameName = &c.gameObject().AddComponent<Text>();
    c.myIconImage = &c.gameObject().AddComponent<Image>();
    c.gameObject().SetActive(true);
    EXPECT_EQ(rig.ads->Count("RemoveBanner"), 1);
    // Copied now, because the panel is gone by the time the opened page is compared.
    const std::string bundle = c.shownBundle();
    const AdsList* game = nullptr;
    for (const auto& g : kGames)
        if (g.BundleId == bundle) game = &g;
    ASSERT_TRUE(game);
    EXPECT_EQ(c.gameName->text, game->Name);
    EXPECT_EQ(c.myIconImage->sprite, game->Icon);
    // A Ref tests false once its object is destroyed, where a plain pointer would be left
    // dangling.
    Ref<GameObject> panel = &c.gameObject();
    c.OnInstallClick();
    rig.engine.Step(0.02);
    EXPECT_EQ(rig.engine.app().openedUrls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + bundle});
    const auto& ev = rig.engine.analytics().events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().name, "Ads_Analysis");
    EXPECT_EQ(ev.back().parameters.at(0).second, "Cross_Promo_Click");
    EXPECT_FALSE(panel);
    EXPECT_EQ(rig.ads->Count("RequestBanner"), 1);
}

TEST(CrossPromotion, InANativeSlotItLeavesTheBannerAloneAndStays) {
    PromoRig rig;
    auto& c = rig.Add<CrossPromotion>("Slot", false);
    c.isCustomNativePromo = true;
    c.gameObject().SetActive(true);
    // The step after it gives a destruction time to happen, so the check that the slot is still
    // active means something.
    c.OnInstallClick();
    rig.engine.Step(0.02);
    EXPECT_TRUE(c.gameObject().activeSelf());
    c.gameObject().SetActive(false);
    // Covers showing, installing and hiding together: none of the three may touch the banner.
    EXPECT_EQ(rig.ads->Count("RemoveBanner") + rig.ads->Count("RequestBanner"), 0);
}

TEST(CrossPromotion, TheMenusPanelShowsEveryFieldOfItsGame) {
    MenuRig rig;
    rig.Open();
    rig.Tap("HotGameButton");
    auto& c = rig.Get<CrossPromotion>("CrossPromoPanel");
    const AdsList* game = nullptr;
    // Searches the controller's own list, since the menu brings its own games and not kGames.
    for (const auto& g : PromoController::instance->adsList)
        if (g.BundleId == c.shownBundle()) game = &g;
    ASSERT_TRUE(game);
    EXPECT_EQ(c.myIconImage->sprite, game->Icon);
    EXPECT_EQ(c.rectangleImage->sprite, game->RectangleIcon);
    EXPECT_EQ(c.gameName->text, game->Name);
    EXPECT_EQ(c.punchLine->text, game->PunchLine);
    EXPECT_EQ(c.rating->text, game->Rating);
    EXPECT_EQ(rig.ads->Count("RemoveBanner"), 1);
}

// Its close button takes the panel away, brings the banner back and opens nothing.
TEST(CrossPromotion, TheMenusPanelClosesOnItsCloseButtonAndOpensNothing) {
    MenuRig rig;
    rig.Open();
    rig.Tap("HotGameButton");
    ASSERT_TRUE(rig.Shown("CrossPromoPanel"));
    // Opening the menu and the panel may already have reported events and asked for banners, so
    // the test compares with the counts just before the tap.
    const auto events = rig.events().size();
    const int banners = rig.ads->Count("RequestBanner");
    rig.Tap("ClosePromoButton");
    rig.engine.Step(0.02);
    EXPECT_FALSE(rig.Shown("CrossPromoPanel"));
    EXPECT_TRUE(rig.engine.app().openedUrls.empty());
    EXPECT_EQ(rig.events().size(), events) << "no click reported";
    EXPECT_EQ(rig.ads->Count("RequestBanner"), banners + 1);
}

// The main menu's store link shows one of the maker's games by its icon; a press opens that game's page.
TEST(PromoButton, TheMainMenusLinkShowsTheIconOfTheGameItOpens) {
    MenuRig rig;
    rig.Open();
    // Read before the tap, so it is the icon the player saw when pressing.
    const std::string icon = rig.Get<Image>("PromoButton").sprite;
    const AdsList* game = nullptr;
    for (const auto& g : PromoController::instance->adsList)
        if (g.Icon == icon) game = &g;
    ASSERT_TRUE(game) << "icon \"" << icon << "\"";
    rig.Tap("PromoButton");
    EXPECT_EQ(rig.engine.app().openedUrls,
              std::vector<std::string>{MConstants::StorePage(Settings::Get("store_host"), game->BundleId)});
}

TEST(CrossPromotion, AnyGameOfTheListCanComeUp) {
    PromoRig rig;
    auto& c = rig.Add<CrossPromotion>("Panel");
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        c.Setup();
        seen.insert(c.shownBundle());
    }
    EXPECT_EQ(seen.size(), kGames.size());
}
// The navigator hides its promoted-game icon for a profile that says a promo was opened.
TEST(PromoIcon, TheMainMenuHidesItForAProfileThatOpenedAPromo) {
    MenuRig rig;
    rig.Open();
    EXPECT_TRUE(rig.Shown("PromoIcon"));
    rig.profile().isPromoClicked = true;
    // Opens the menu again so that it is set up from the changed profile.
    rig.Open();
    EXPECT_FALSE(rig.Shown("PromoIcon"));
}

// Store pages come from the store host of the build, the promo store's links included.
TEST(MoreGames, HidesTheBannerWhileOpenAndOpensStorePagesOnTheConfiguredHost) {
    // Set before the rig is built, because the owner's own entry links carry the host too, as the
    // last check shows.
    Settings::Set("store_host", "store.test");
    {
        // The inner block destroys the rig before the override is cleared. The checks in it are
        // all EXPECT: a failing ASSERT would return early and leave the test host set for later
        // tests.
        PromoRig rig;
        auto& m = rig.Add<MoreGames>("MoreGames");
        EXPECT_EQ(rig.ads->Count("RemoveBanner"), 1);
        m.oNMoreGames("com.example.x");
        // Hiding the screen is what closes it and asks for the banner again.
        m.gameObject().SetActive(false);
        EXPECT_EQ(rig.ads->Count("RequestBanner"), 1);
        EXPECT_EQ(rig.engine.app().openedUrls, std::vector<std::string>{"https://store.test/store/apps/details?id=com.example.x"});
        EXPECT_EQ(rig.entries()[0].gameLink, "https://store.test/store/apps/details?id=com.kravenholt.mountain.bus");
    }
    Settings::ClearOverrides();
}

TEST(PromoOwners, TheStoreAndTheCrossPromotionListOutliveASceneLoad) {
    PromoRig rig;
    // The scene builds nothing, so whatever is found after the load must have survived it.
    SceneRegistry::Register("PromoEmpty", [] {});
    SceneManager::LoadScene("PromoEmpty");
    rig.engine.Step(0.02);
    // Comes before the ASSERT, so a failure cannot leave the scene registered.
    SceneRegistry::Unregister("PromoEmpty");
    ASSERT_TRUE(PromoController::instance);
    EXPECT_EQ(PromoController::instance->adsList.size(), kGames.size());
    EXPECT_TRUE(PromoDataController::Instance);
}

}  // namespace
}  // namespace kh::test
