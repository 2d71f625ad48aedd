/*
 * Walks the menu from the play button through the mode choice to the environments and the level
 * list, and on to the garage or a driving scene. The tests set the live profile before a menu
 * opens, because its locks, level buttons and scroll position are worked out at that moment.
 * Choices are then checked in the static MConstants, the live and the stored profile, the
 * analytics events and the recorded scene loads. Garage and scene changes follow a press on the
 * next frame, so those tests step the engine before looking for them.
 */
#include <gtest/gtest.h>

#include "menu/LevelSelectionMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/ModeSelectionMenu.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"

namespace kh::test {
namespace {

using M = MenuNames;
using S = SubMenuNames;

// A policy whose menu interstitial is ready.
struct MenuAdReady : ScriptedAds {
    // The comma operator drops the result of emplace_back and yields true, so the question is
    // recorded among the calls as well as answered.
    bool isMenuAdReadyToShow() override { return calls.emplace_back("isMenuAdReadyToShow"), true; }
};

// The overlay doubles as a button: tapping it opens the info panel, which has its own close
// button. Once level 5 is unlocked, the overlay is gone the next time the menu opens.
TEST(ModeSelectionMenu, TheEndlessOverlayStaysForANewProfileAndLiftsOnceLevelFiveIsUnlocked) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    EXPECT_TRUE(rig.Shown("EndlessLockOverlay"));
    EXPECT_FALSE(rig.Shown("EndlessModeInfo"));
    rig.Tap("EndlessLockOverlay");
    EXPECT_TRUE(rig.Shown("EndlessModeInfo"));
    rig.Tap("CloseInfoButton");
    EXPECT_FALSE(rig.Shown("EndlessModeInfo"));
    EXPECT_FALSE(rig.Shown("CloseInfoButton")) << "it is the info panel's own";
    EXPECT_EQ(rig.ads->Count("RequestBanner"), 1);
    EXPECT_TRUE(rig.OpenSubMenus().empty()) << "no menu interstitial when the policy says no";

    // The overlay is brought up to date when the menu opens, so the test goes back, raises the
    // progress and enters again.
    rig.Tap("BackButton");
    rig.profile().LastUnlockedLevel = 5;
    rig.Tap("PlayButton");
    EXPECT_FALSE(rig.Shown("EndlessLockOverlay"));
}

// Level 5 unlocked in either campaign earns the endless mode; level 4 in both does not.
TEST(ModeSelectionMenu, TheEndlessOverlayLiftsForLevelFiveInEitherCampaign) {
    struct Case {
        int level, mountain;
        bool locked;
    };
    // One campaign at 5 is enough even with the other still at 1, while 4 and 4 do not add up to
    // it.
    for (const Case& c : {Case{4, 4, true}, Case{5, 1, false}, Case{1, 5, false}}) {
        MenuRig rig;
        rig.Open();
        rig.profile().LastUnlockedLevel = c.level;
        rig.profile().LastUnlockedMountainLevel = c.mountain;
        rig.Tap("PlayButton");
        EXPECT_EQ(rig.Shown("EndlessLockOverlay"), c.locked) << c.level << " " << c.mountain;
    }
}

TEST(ModeSelectionMenu, AReadyMenuInterstitialPlaysBehindItsCoverHalfASecondLater) {
    // The rig is made without its usual scripted ads, and the replacement is installed before Open
    // so that the menu finds it from the start.
    MenuRig rig(false);
    auto& ads = rig.UseAds<MenuAdReady>();
    rig.Open();
    rig.Tap("PlayButton");
    EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::VIEWING_AD)});
    // The two stretches end at 0.4 and 0.6 seconds, on either side of the half-second delay. The
    // cover is up from the start and closes once the ad has been asked for.
    rig.engine.StepFor(0.4, 0.02);
    EXPECT_EQ(ads.Count("showMenuInterstitial"), 0);
    rig.engine.StepFor(0.2, 0.02);
    EXPECT_EQ(ads.Count("showMenuInterstitial"), 1);
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

// The mode buttons pass their mode numbers; a number without a button changes nothing.
TEST(ModeSelectionMenu, ModeNumbersChooseModeAndMenuAndAreAllReported) {
    struct Case {
        const char* button;  // null: no button passes it
        int id;
        GAME_MODES mode;
        M menu;
    };
    const Case cases[] = {{"FreeDriveButton", 1, GAME_MODES::FREE, M::VEHICLE_MENU},
                          {"LevelCampaignButton", 2, GAME_MODES::LEVEL, M::ENVIORNMENT_SELECTION},
                          {"MountainCampaignButton", 3, GAME_MODES::MOUNTAIN_LEVELS, M::ENVIORNMENT_SELECTION},
                          {nullptr, 4, GAME_MODES::MOUNTAIN_LEVELS, M::MODE_SELCT_MENU}};
    for (const auto& c : cases) {
        MenuRig rig;
        rig.Open();
        // A known starting mode: number 4 must leave it as it is, and numbers 1 and 2 must replace
        // it.
        MConstants::CurrentGameMode = GAME_MODES::MOUNTAIN_LEVELS;
        rig.Tap("PlayButton");
        if (c.button)
            rig.Press(c.button);
        else
            rig.Get<ModeSelectionMenu>("ModeSelectionMenu").SelectMode(c.id);
        // Number 4 keeps both the mode and the menu, yet it is still reported, because the event
        // carries the number passed in and not the mode that results.
        EXPECT_EQ(MConstants::CurrentGameMode, c.mode) << c.id;
        EXPECT_EQ(rig.nav().currentMenuName, c.menu) << c.id;
        ASSERT_FALSE(rig.events().empty());
        EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"SelectMode", {{"GameMode", std::to_string(c.id)}}})) << c.id;
    }
}

TEST(ModeSelectionMenu, TheFiftyFirstTestPressUnlocksEverything) {
    MenuRig rig;
    // Asked for before Open, so that the test button is there when the menu is built.
    rig.WithTestUnlocks();
    rig.Open();
    rig.Tap("PlayButton");
    LogCapture log;
    // The whole stored profile is kept for comparison, so a change to any compared field during
    // the first fifty presses would show.
    const auto before = rig.saved();
    for (int i = 0; i < 50; ++i) rig.Press("TestUnlockButton");
    EXPECT_TRUE(log.Contains(" Click 50"));
    EXPECT_EQ(rig.profile(), before);
    EXPECT_EQ(rig.saved(), before);
    EXPECT_TRUE(rig.Shown("EndlessLockOverlay"));

    // Press 51 crosses the limit. It raises both campaigns and both currencies, in the live
    // profile and in the stored one.
    rig.Press("TestUnlockButton");
    for (const auto& p : {rig.profile(), rig.saved()}) {
        EXPECT_EQ(p.LastUnlockedLevel, 25);
        EXPECT_EQ(p.LastUnlockedMountainLevel, 25);
        EXPECT_EQ(p.PlayerGold, 50000);
        EXPECT_EQ(p.PlayerCash, 50000);
    }
    EXPECT_EQ(rig.Text("GoldText"), "50000");
    // The gold text and the overlay follow at once, without the menu being left and opened again.
    EXPECT_FALSE(rig.Shown("EndlessLockOverlay"));
}

// The price is 5000, so exactly 5000 gold opens the purchase and 4999 opens the out-of-cash
// pop-up. Either way the environment becomes the selected one, but no scene loads and no selection
// is reported.
TEST(EnviornmentSelectionMenu, ALockedEnvironmentOffersItsPurchaseOnlyWhenTheGoldSuffices) {
    struct Case {
        int gold;
        S opens;
    };
    for (const Case& c : {Case{5000, S::ENV_UNLOCK_POPUP}, Case{4999, S::OUT_OF_CASH}}) {
        MenuRig rig;
        rig.Open();
        rig.profile().PlayerGold = c.gold;
        // Starts as the truck's value, so that finding false below proves the environment's
        // shortfall set it.
        OutOfCashMenu::isCarBuy = true;
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        // The lock pictures: environments 1 and 3 are owned, 2 is for sale.
        EXPECT_FALSE(rig.ChildOf("Environment1", "LockOverlay").activeSelf());
        EXPECT_TRUE(rig.ChildOf("Environment2", "LockOverlay").activeSelf());
        EXPECT_FALSE(rig.ChildOf("Environment3", "LockOverlay").activeSelf());
        auto price = [&](const char* environment) {
            auto* t = rig.ChildOf(environment, "PriceText").GetComponent<kh::Text>();
            return t ? t->text : std::string("<none>");
        };
        EXPECT_EQ(price("Environment2"), "5000");
        EXPECT_EQ(price("Environment1"), "0");

        rig.Tap("Environment2");
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(c.opens)}) << c.gold;
        EXPECT_EQ(rig.profile().CurrentEnvironment, 2);
        if (c.opens == S::OUT_OF_CASH) {
            EXPECT_FALSE(OutOfCashMenu::isCarBuy);
        } else {
            EXPECT_EQ(rig.Text("RequiredCoins"), "5000");
        }
        EXPECT_TRUE(rig.drivingLoads.empty());
        // The empty test comes first because back() on an empty list is undefined.
        EXPECT_TRUE(rig.events().empty() || rig.events().back().name != "SelectEnviroment");
    }
}

// The expected captions are read from the same menu design content, so changing a caption there
// needs no change here.
TEST(EnviornmentSelectionMenu, TheModeAndEnvironmentButtonsCarryTheDesignersCaptions) {
    MenuRig rig;
    const auto design = content::LoadMenuDesign();
    rig.Open();
    rig.Tap("PlayButton");
    const std::vector<std::string> modes{rig.Text("FreeDriveButton"), rig.Text("LevelCampaignButton"),
                                         rig.Text("MountainCampaignButton")};
    EXPECT_EQ(modes, design.modes);
    rig.Tap("LevelCampaignButton");
    const std::vector<std::string> environments{rig.Text("Environment1"), rig.Text("Environment2"),
                                                rig.Text("Environment3")};
    EXPECT_EQ(environments, design.environments);
}

// An owned environment loads its driving scene at once, with the mode and level as they stand.
TEST(EnviornmentSelectionMenu, AnOwnedEnvironmentLoadsItsSceneAndIsReported) {
    struct Case {
        const char* button;
        int id;
        std::string scene;
    };
    // The mountain campaign is chosen in both cases, so environment 3 shows that its scene depends
    // on the environment: it loads FreeModeEnv while the mode stays MOUNTAIN_LEVELS.
    for (const Case& c :
         {Case{"Environment1", 1, MConstants::OffCityEnv}, Case{"Environment3", 3, MConstants::FreeModeEnv}}) {
        MenuRig rig;
        rig.Open();
        rig.Tap("PlayButton");
        rig.Tap("MountainCampaignButton");
        rig.Press(c.button);
        EXPECT_EQ(rig.profile().CurrentEnvironment, c.id) << c.button;
        EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"SelectEnviroment", {{"Enviroment", std::to_string(c.id)}}}));
        EXPECT_EQ(MConstants::CurrentGameMode, GAME_MODES::MOUNTAIN_LEVELS) << c.button;
        // The scene load is recorded only once a frame has run after the press.
        rig.engine.Step(0.02);
        EXPECT_EQ(rig.drivingLoads, std::vector<std::string>{c.scene}) << c.button;
    }
}

// An entry whose ID is not its place in the list counts as owned: no purchase is offered.
TEST(EnviornmentSelectionMenu, AnEntryOutOfItsPlaceCountsAsOwnedAndLoadsItsScene) {
    MenuRig rig;
    rig.Open();
    // Makes sure the entry is really locked; otherwise the scene would load for the ordinary
    // reason and the misplaced ID would prove nothing.
    ASSERT_TRUE(rig.profile().envioronmentList[1].isLocked);
    // The second place should hold ID 2. With 3 there, the lock is not found for environment 2,
    // although isLocked is still true.
    rig.profile().envioronmentList[1].ID = 3;
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    rig.Press("Environment2");
    EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::LOADING)});
    EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"SelectEnviroment", {{"Enviroment", "2"}}}));
    // Still the new profile's 500: loading the scene took no payment.
    EXPECT_EQ(rig.profile().PlayerGold, 500);
    rig.engine.Step(0.02);
    EXPECT_EQ(rig.drivingLoads, std::vector<std::string>{MConstants::MountainEnv});
}

// The level picks the scene within environment 2: level 10 loads MountainEnv and level 2 loads
// MountainEnv6. The purchase leaves 6000 - 5000 = 1000 gold.
TEST(EnviornmentSelectionMenu, BuyingEnvironmentTwoPaysSavesAndLoadsTheSceneOfTheLevel) {
    struct Case {
        int level;
        std::string scene;
    };
    for (const Case& c : {Case{10, MConstants::MountainEnv}, Case{2, MConstants::MountainEnv6}}) {
        MenuRig rig;
        rig.Open();
        rig.profile().PlayerGold = 6000;
        // Progress reaches level 10, so both selected levels lie within what the profile has
        // unlocked.
        rig.profile().LastUnlockedMountainLevel = 10;
        rig.profile().currentSelectMountainLevel = c.level;
        rig.Tap("PlayButton");
        rig.Tap("MountainCampaignButton");
        // Opening the campaign copies its selected level into CurrentLevelNumber. If that failed,
        // the scene checks below would be about the wrong level.
        ASSERT_EQ(MConstants::CurrentLevelNumber, c.level);
        rig.Tap("Environment2");
        // Removes the events of the way here, so the list below is exactly the purchase: the
        // selection first, then the unlock.
        rig.engine.analytics().Clear();
        rig.Press("BuyButton");
        EXPECT_EQ(rig.saved().PlayerGold, 1000) << c.level;
        EXPECT_FALSE(rig.saved().envioronmentList[1].isLocked) << c.level;
        EXPECT_EQ(rig.Text("GoldText"), "1000");
        // The loading cover is up straight after the press, while the scene itself comes with the
        // next frame.
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::LOADING)});
        const std::vector<AnalyticsEvent> expected{{"SelectEnviroment", {{"Enviroment", "2"}}},
                                                   {"UnlockEnviroment", {{"Enviroment", "2"}}}};
        EXPECT_EQ(rig.events(), expected) << c.level;
        rig.engine.Step(0.02);
        EXPECT_EQ(rig.drivingLoads, std::vector<std::string>{c.scene}) << c.level;
    }
}

// What a level button shows: four pictures on or off, and whether it takes a press. Tests fill it
// by position, so the order of the members matters. The defaulted comparison covers all five.
struct LevelButtonState {
    bool current, image, video, lock, enabled;
    bool operator==(const LevelButtonState&) const = default;
};

// What the card shows, by its named pictures and its own button.
LevelButtonState StateOf(int level) {
    // The button is found by its object's name, "Level" and the number. One that is not there
    // throws, so the test fails with a reason instead of reading through null.
    const std::string name = "Level" + std::to_string(level);
    GameObject* o = GameObject::Find(name);
    Button* button = o ? o->GetComponent<Button>() : nullptr;
    if (!button) throw std::logic_error("level button not shown");
    // Looks only at the card's direct children and reads each picture's own active flag, whatever
    // its parents' state is.
    auto shown = [o](const char* picture) {
        for (Transform* t : o->transform().children())
            if (t->gameObject().name == picture) return t->gameObject().activeSelf();
        throw std::logic_error(std::string("no picture ") + picture);
    };
    return {shown("CurrentImage"), shown("LevelImage"), shown("VideoImage"), shown("LockImage"), button->interactable};
}

// Lets the test library print a failed comparison in words. It stands in the same namespace as the
// struct, which is how the library finds it.
std::ostream& operator<<(std::ostream& o, const LevelButtonState& s) {
    return o << "{current " << s.current << " image " << s.image << " video " << s.video << " lock " << s.lock
             << " enabled " << s.enabled << "}";
}

// Buttons 1 to n as letters: C current, O open, V offered for a video, L locked, ? any other mix.
// The open picture stays as it was under the video marker and the lock.
std::string Row(int n) {
    // Current and open must match in all five values, while offered and locked leave the level
    // picture out. For example, {false, true, true, false, true} gives V, and the same card with
    // its video off, lock on and button disabled gives L.
    std::string row;
    for (int level = 1; level <= n; ++level) {
        const LevelButtonState s = StateOf(level);
        if (s == LevelButtonState{true, false, false, false, true})
            row += 'C';
        else if (s == LevelButtonState{false, true, false, false, true})
            row += 'O';
        else if (!s.current && s.video && !s.lock && s.enabled)
            row += 'V';
        else if (!s.current && !s.video && s.lock && !s.enabled)
            row += 'L';
        else
            row += '?';
    }
    return row;
}

// Only the level right after the last unlocked one reacts to a video. Level 2 shows the video
// marker and can be pressed when one is loaded, and shows the lock and is disabled when not. From
// level 3 on, the buttons are locked in both cases.
TEST(LevelSelectionMenuManager, ANewProfileShowsLevelOneCurrentAndTheNextOfferedForAVideoWhileOneIsLoaded) {
    for (bool video : {true, false}) {
        MenuRig rig;
        // Set before the list opens, because the buttons ask for a loaded video only then.
        rig.ads->rewardedReady = video;
        rig.Open();
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        EXPECT_EQ(StateOf(1), (LevelButtonState{true, false, false, false, true}));
        EXPECT_EQ(rig.Text("Level1"), "1");
        EXPECT_EQ(rig.Text("Level20"), "20");
        EXPECT_EQ(StateOf(2), (LevelButtonState{false, true, video, !video, video})) << video;
        for (int l = 3; l <= MConstants::MAX_LEVELS; ++l)
            EXPECT_EQ(StateOf(l), (LevelButtonState{false, true, false, true, false})) << l;
        // A locked button ignores the tap.
        EXPECT_FALSE(rig.Press("Level3"));
    }
}

// Each campaign keeps its own progress: the video offer, the unlock and the selection are the
// chosen mode's, and the other mode's counters stay.
TEST(LevelSelectionMenuManager, TheNextLevelUnlocksByVideoAndTheSelectionMovesUpByOne) {
    struct Case {
        const char* button;
        GAME_MODES mode;
    };
    for (const Case& c : {Case{"LevelCampaignButton", GAME_MODES::LEVEL},
                          Case{"MountainCampaignButton", GAME_MODES::MOUNTAIN_LEVELS}}) {
        // Picks the chosen campaign's fields from each pair, so that one body checks both
        // campaigns and also that the other one's fields stay put.
        const bool levels = c.mode == GAME_MODES::LEVEL;
        MenuRig rig;
        rig.ads->rewardedReady = true;
        rig.Open();
        (levels ? rig.profile().LastUnlockedLevel : rig.profile().LastUnlockedMountainLevel) = 5;
        (levels ? rig.profile().LastUnlockedMountainLevel : rig.profile().LastUnlockedLevel) = 6;
        rig.Tap("PlayButton");
        rig.Tap(c.button);
        // Last level 5 gives level 1 current, 2 to 5 open, 6 offered and 7 and 8 locked. Read from
        // the other campaign's 6, the row would be COOOOOVL.
        EXPECT_EQ(Row(8), "COOOOVLL") << c.button;
        // The tap only asks for the video and sets isUnLockLevel, which marks its reward as a
        // level. Nothing is unlocked until UnlockLevel is called.
        rig.Tap("Level6");
        EXPECT_EQ(rig.ads->Count("ResetBols"), 1) << c.button;
        EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1) << c.button;
        EXPECT_TRUE(AdsManager::isUnLockLevel) << c.button;
        EXPECT_EQ(rig.nav().currentMenuName, M::ENVIORNMENT_SELECTION) << c.button;
        // Two above this mode's last, and the other mode's next: nothing.
        rig.Get<LevelSelectionMenuManager>("LevelList").onLevelClick(rig.Get<LevelUIController>("Level7"));
        // Still the one request from Level6. The handler is called directly because the locked
        // Level7 button would not take a press.
        EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1) << c.button;

        // The policy pays on a later frame.
        rig.engine.Step(0.02);
        // Stands in for the reward. The last level goes from 5 to 6 and the selection from 1 to 2,
        // so the selection moves one step and does not jump to the new level.
        LevelSelectionMenuManager::Instance->UnlockLevel();
        const auto saved = rig.saved();
        EXPECT_EQ(levels ? saved.LastUnlockedLevel : saved.LastUnlockedMountainLevel, 6) << c.button;
        EXPECT_EQ(levels ? saved.currentSelectLevel : saved.currentSelectMountainLevel, 2) << c.button;
        // The other campaign keeps its last level 6 and its selection 1.
        EXPECT_EQ(levels ? saved.LastUnlockedMountainLevel : saved.LastUnlockedLevel, 6) << c.button;
        EXPECT_EQ(levels ? saved.currentSelectMountainLevel : saved.currentSelectLevel, 1) << c.button;
        EXPECT_EQ(MConstants::CurrentLevelNumber, 2) << c.button;
        // The open list is redrawn at once: 2 is current, 1 and 3 to 6 are open, and the offer has
        // moved on to 7.
        EXPECT_EQ(Row(8), "OCOOOOVL") << c.button;
        EXPECT_EQ(rig.nav().currentMenuName, M::ENVIORNMENT_SELECTION) << c.button;
    }
}

// A button is recomputed each time the list opens: by the mode's progress and by whether a
// video is loaded then, whatever it showed before.
TEST(LevelSelectionMenuManager, TheButtonsFollowTheModeAndTheVideoEachTimeTheListOpens) {
    struct Case {
        const char* button;
        bool video;
        std::string row;
    };
    // Last level 5 with 3 selected gives OOCOOVL. Last level 2 with 1 selected gives COVLLLL with
    // a video, and COLLLLL without one, where level 3 is locked like the rest.
    const Case cases[] = {{"LevelCampaignButton", true, "OOCOOVL"},
                          {"MountainCampaignButton", false, "COLLLLL"},
                          {"LevelCampaignButton", true, "OOCOOVL"},
                          {"MountainCampaignButton", true, "COVLLLL"}};
    // One rig serves all the cases, so every list after the first opens on buttons left over from
    // the case before.
    MenuRig rig;
    rig.Open();
    rig.profile().LastUnlockedLevel = 5;
    rig.profile().currentSelectLevel = 3;
    rig.profile().LastUnlockedMountainLevel = 2;
    rig.Tap("PlayButton");
    for (const auto& c : cases) {
        rig.ads->rewardedReady = c.video;
        rig.Tap(c.button);
        EXPECT_EQ(Row(7), c.row) << c.button << " video " << c.video;
        // Returns to the mode choice, so that the next tap opens the list anew with the next
        // case's video state.
        rig.Tap("BackButton");
    }
}

TEST(LevelSelectionMenuManager, WithoutAVideoTheNextLevelOpensTheNoVideoNotice) {
    MenuRig rig(false);  // the menu scene's own policy: nothing loaded
    rig.Open();
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    EXPECT_FALSE(rig.Press("Level2")) << "locked without a video";
    // The disabled button refuses the press, so the handler is called directly to reach its answer
    // for a next level without a video.
    rig.Get<LevelSelectionMenuManager>("LevelList").onLevelClick(rig.Get<LevelUIController>("Level2"));
    EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::NO_VIDEO_POPUP)});
    EXPECT_EQ(rig.Text("Description"), content::LoadMenuDesign().garage.noVideoText);
    rig.Tap("CloseButton");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

// The press records the level and reports it under the campaign's own event name. The garage opens
// a frame later, and the stored profile still holds the old selection.
TEST(LevelSelectionMenuManager, AnOpenLevelIsRecordedReportedAndOpensTheGarageAfterThePress) {
    struct Case {
        const char* button;
        GAME_MODES mode;
        const char* event;
    };
    for (const Case& c : {Case{"LevelCampaignButton", GAME_MODES::LEVEL, "level_start"},
                          Case{"MountainCampaignButton", GAME_MODES::MOUNTAIN_LEVELS, "level_start_m"}}) {
        const bool levels = c.mode == GAME_MODES::LEVEL;
        MenuRig rig;
        rig.Open();
        // Both campaigns reach level 3, so Level2 is an open button in either of them.
        rig.profile().LastUnlockedLevel = rig.profile().LastUnlockedMountainLevel = 3;
        // Starts at 3 so that the change to environment 1 made by the press can be seen.
        rig.profile().CurrentEnvironment = 3;
        rig.Tap("PlayButton");
        rig.Tap(c.button);
        // Clears the events of the way through the menus, so that the press alone has to account
        // for the list below.
        rig.engine.analytics().Clear();
        rig.Press("Level2");
        EXPECT_EQ(rig.events(), (std::vector<AnalyticsEvent>{{c.event, {{"level_index", "2"}}}})) << c.button;
        // Only the chosen campaign's selection becomes 2. The other stays at 1.
        EXPECT_EQ(rig.profile().currentSelectLevel, levels ? 2 : 1) << c.button;
        EXPECT_EQ(rig.profile().currentSelectMountainLevel, levels ? 1 : 2) << c.button;
        EXPECT_EQ(MConstants::CurrentLevelNumber, 2) << c.button;
        EXPECT_EQ(rig.profile().CurrentEnvironment, 1) << c.button;
        EXPECT_EQ(rig.nav().currentMenuName, M::ENVIORNMENT_SELECTION) << "not inside the press";
        // The step to the garage has no delay but still waits for the next frame, so it needs this
        // one to run.
        rig.engine.Step(0.02);
        EXPECT_EQ(rig.nav().currentMenuName, M::VEHICLE_MENU) << c.button;
        const auto saved = rig.saved();
        EXPECT_EQ(levels ? saved.currentSelectLevel : saved.currentSelectMountainLevel, 1) << "not saved here";
    }
}

// The zero-delay step goes on to the garage only for environment numbers 1 to 3.
TEST(LevelSelectionMenuManager, TheGarageOpensOnlyForAKnownEnvironment) {
    struct Case {
        int environment;
        M menu;
    };
    // 0 and 4 lie just outside the accepted range and leave the list open; 3 is its upper end.
    for (const Case& c :
         {Case{0, M::ENVIORNMENT_SELECTION}, Case{3, M::VEHICLE_MENU}, Case{4, M::ENVIORNMENT_SELECTION}}) {
        MenuRig rig;
        rig.Open();
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        rig.profile().CurrentEnvironment = c.environment;
        // Called directly, because pressing a level would first set the environment to 1 and hide
        // the value under test.
        rig.Get<LevelSelectionMenuManager>("LevelList").LoadLevel();
        EXPECT_EQ(rig.nav().currentMenuName, c.menu) << c.environment;
    }
}

TEST(LevelSelectionMenuManager, ItsInterstitialHandlerPlaysTheAdAndClosesTheCover) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    // The cover is put up by hand, so that there is something for showAd to close after it asks
    // for the ad.
    rig.nav().showSubMenu(S::VIEWING_AD);
    rig.Get<LevelSelectionMenuManager>("LevelList").showAd();
    EXPECT_EQ(rig.ads->Count("showMenuInterstitial"), 1);
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

TEST(LevelSelectionMenuManager, OpeningTheListScrollsToTheCurrentLevel) {
    struct Case {
        int level;
        float position;
    };
    // The positions equal level / 20, less 0.1 for levels 1 and 7: 7 / 20 - 0.1 = 0.25, but 8 / 20
    // = 0.4. Level 1 therefore lands at -0.05, slightly before the start of the list.
    for (const Case& c : {Case{1, -0.05f}, Case{7, 0.25f}, Case{8, 0.4f}, Case{20, 1.0f}}) {
        MenuRig rig;
        rig.Open();
        rig.profile().currentSelectLevel = c.level;
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        // Opening the list also makes the selected level the current one, before any button is
        // pressed.
        EXPECT_EQ(MConstants::CurrentLevelNumber, c.level);
        EXPECT_NEAR(rig.Get<ScrollRect>("LevelList").horizontalNormalizedPosition, c.position, 1e-6)
            << c.level;
    }
}

// Opened on the first or the last level, the list shows that level's card whole, in the middle of its band.
TEST(LevelSelectionMenuManager, EachEndOfTheListShowsItsCardWhole) {
    for (int level : {1, MConstants::MAX_LEVELS}) {
        MenuRig rig;
        rig.Open();
        rig.profile().currentSelectLevel = level;
        rig.Tap("PlayButton");
        rig.Tap("LevelCampaignButton");
        // The rectangles below depend on the layout, so it is computed for a fixed 1920 by 1080
        // screen before they are read.
        LayoutCanvases(1920, 1080);
        const Rect window = rig.Get<RectTransform>("LevelList").screenRect();
        const RectTransform& card = rig.Get<RectTransform>("Level" + std::to_string(level));
        // An empty rectangle could pass the checks that follow without any card being visible.
        EXPECT_FALSE(card.screenRect().empty()) << level;
        EXPECT_TRUE(card.screenRect().Inside(window)) << level;
        // The visible part equals the whole card only if nothing cuts it off.
        EXPECT_EQ(card.visibleScreenRect(), card.screenRect()) << level;
        EXPECT_NEAR(card.screenRect().center().y, window.center().y, 0.5f) << level;
    }
}

}  // namespace
}  // namespace kh::test
