/*
 * Tests the navigation of the main menu: which menu shows, what the stack and the current and
 * previous names hold, and which scene the garage's play button finally loads. A rig opens the
 * menu scene, the tests tap buttons by name or call the navigator, and the results are read from
 * the navigator, the profile and the platform. Opening the scene again with the same rig keeps the
 * profile and the singletons but starts navigation afresh. Static hand-over flags and the profile
 * decide how the scene opens, so they have to be set before the opening.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "menu/MenuRig.h"
#include "platform/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/RectTransform.h"
#include "promo/PromoController.h"
#include "support/Checked.h"

namespace kh::test {
namespace {

using M = MenuNames;
using S = SubMenuNames;

// The rig is built with false and the opening itself has to bring the singletons into being; the
// later test of the same rig then checks that a second opening does not make them again.
TEST(MainMenuManager, AFirstOpeningCreatesTheSingletonsShowsTheMainMenuAndABackPressOpensTheExitDialog) {
    MenuRig rig(false);
    rig.Open();
    ASSERT_TRUE(PlayerDataController::Instance);
    ASSERT_TRUE(AdsManager::instance);
    const AdsManager& created = *AdsManager::instance;
    // typeid on a reference gives the object's real type, so a class derived from AdsManager would
    // fail here even though the pointer would accept it.
    EXPECT_EQ(typeid(created), typeid(AdsManager)) << "the placement policy itself, from the template";
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU}));
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0});
    EXPECT_TRUE(rig.OpenSubMenus().empty());
    EXPECT_EQ(rig.Text("GoldText"), "500");
    EXPECT_EQ(rig.Text("CashText"), "2000");
    EXPECT_EQ(rig.Text("RankText"), "1");
    EXPECT_TRUE(rig.Shown("PromoIcon"));
    EXPECT_FALSE(rig.Shown("ExitMenu"));
    EXPECT_FALSE(rig.Shown("BackHint"));
    // Its buttons as the player reads them, top to bottom (the README's road shows the same).
    std::vector<std::string> captions;
    // Walks the direct children in their order in the scene and takes only active ones with a
    // Button, so a hidden button or one nested deeper is left out. Moving a button in the scene
    // therefore changes the expected list.
    for (Transform* t : rig.nav().menusList.at(0)->transform().children())
        if (t->gameObject().activeSelf() && t->gameObject().GetComponent<Button>())
            captions.push_back(Checked(t->gameObject().GetComponent<kh::Text>()).text);
    EXPECT_EQ(captions, (std::vector<std::string>{"PLAY", "SETTINGS", "RATE US", "YOUTUBE", "FACEBOOK", "MORE GAMES",
                                                  "PRIVACY POLICY", "LEADERBOARD", "FREE GOLD", "SHARE", "NEW GAME",
                                                  "TRY IT FREE", "HOT GAME", "BACK"}));

    // With only the main menu on the stack there is nothing to go back to, so the press opens the
    // exit dialog and leaves the stack as it is.
    rig.Tap("BackButton");
    EXPECT_TRUE(rig.Shown("ExitMenu"));
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU}));
    rig.Tap("BackButton");
    EXPECT_TRUE(rig.Shown("ExitMenu")) << "a second press keeps it open";

    // The next opening reuses both; a promoted game clicked once keeps its icon hidden.
    auto* owner = PlayerDataController::Instance.get();
    // Raw addresses are kept so that the check after the reopening can tell the same object from a
    // new one of the same type.
    auto* policy = AdsManager::instance.get();
    auto* promo = PromoController::instance.get();
    ASSERT_TRUE(promo);
    rig.profile().isPromoClicked = true;
    rig.Open();
    EXPECT_EQ(PlayerDataController::Instance.get(), owner);
    EXPECT_EQ(AdsManager::instance.get(), policy);
    EXPECT_EQ(PromoController::instance.get(), promo);
    // The instance pointer alone would not show a second copy left in the scene, so the objects
    // are counted too.
    EXPECT_EQ(GameObject::FindObjectsOfType<PlayerDataController>().size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<PromoController>().size(), 1u);
    EXPECT_TRUE(rig.Shown("PlayButton"));
    EXPECT_FALSE(rig.Shown("PromoIcon"));
}

// Titles and panel texts are the designers'.
TEST(MainMenuManager, EveryMenuSubMenuAndTheExitDialogIsTitledFromTheDesign) {
    MenuRig rig;
    const auto design = content::LoadMenuDesign();
    rig.Open();
    auto title = [](GameObject& screen) {
        for (Transform* t : screen.transform().children())
            if (t->gameObject().name == "Title") return Checked(t->gameObject().GetComponent<kh::Text>()).text;
        return std::string("<none>");
    };
    // Menus and sub-menus are matched to the design by position. at() throws if the navigator has
    // fewer screens than the design lists.
    for (std::size_t i = 0; i < design.menus.size(); ++i)
        EXPECT_EQ(title(*rig.nav().menusList.at(i)), design.menus[i].title) << i;
    for (std::size_t i = 0; i < design.subMenus.size(); ++i)
        EXPECT_EQ(title(*rig.nav().subMenusList.at(i)), design.subMenus[i].title) << i;
    EXPECT_EQ(title(*rig.nav().exitMenu), design.exitQuestion);
    rig.nav().showSubMenu(S::PRIVACY_POLICY);
    EXPECT_EQ(rig.Text("PolicyText"), design.garage.privacyPolicy);
    // The endless mode's lock sits on the mode menu, so the play button has to come first; tapping
    // the overlay brings up the panel with the text.
    rig.Tap("PlayButton");
    rig.Tap("EndlessLockOverlay");
    EXPECT_EQ(rig.Text("InfoText"), design.endlessModeInfo);
}

TEST(MainMenuManager, EachActivationOfTheNavigatorStartsAgainFromTheMainMenu) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    // Switching the object off and on runs the navigator's activation again without loading the
    // scene. The three menus on the stack by then have to shrink back to the main menu alone.
    GameObject& navigator = rig.nav().gameObject();
    navigator.SetActive(false);
    navigator.SetActive(true);
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU}));
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0});
}

TEST(MainMenuManager, MainModeLevelsGarageThenBackThroughThemToTheExitDialog) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    EXPECT_EQ(rig.events().back(), (AnalyticsEvent{"MainMenuPlay", {}}));
    EXPECT_EQ(rig.nav().previousMenuName, M::MAIN_MENU);
    rig.Tap("LevelCampaignButton");
    EXPECT_EQ(rig.nav().previousMenuName, M::MODE_SELCT_MENU);
    rig.Tap("Level1");
    EXPECT_EQ(rig.nav().currentMenuName, M::VEHICLE_MENU);
    // On the way forward, the previous name is the menu that was just left.
    EXPECT_EQ(rig.nav().previousMenuName, M::ENVIORNMENT_SELECTION);
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU, M::MODE_SELCT_MENU, M::ENVIORNMENT_SELECTION, M::VEHICLE_MENU}));
    // The menus expected from each back press in turn, from the one below the garage down to the
    // first.
    const std::vector<M> back{M::ENVIORNMENT_SELECTION, M::MODE_SELCT_MENU, M::MAIN_MENU};
    for (M expected : back) {
        rig.Tap("BackButton");
        EXPECT_EQ(rig.nav().currentMenuName, expected);
        // On the way back, the previous name becomes the menu returned to, the same as the current
        // one, and not the menu just left. Code that reads previousMenuName has to allow for that.
        EXPECT_EQ(rig.nav().previousMenuName, expected);
        EXPECT_EQ(rig.ShownMenus(), std::vector<int>{static_cast<int>(expected)});
        EXPECT_FALSE(rig.Shown("ExitMenu"));
    }
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU}));
    rig.Tap("BackButton");
    EXPECT_TRUE(rig.Shown("ExitMenu"));
    // Its confirm quits.
    rig.Tap("YesButton");
    EXPECT_TRUE(rig.engine.app().quitRequested);
}

// The home button pushes the main menu and does not clear the stack, so the same menu can be on it
// more than once.
TEST(MainMenuManager, ABackPressAfterTheHomeButtonRemovesTheFirstEqualEntry) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    rig.Tap("HomeButton");
    rig.Tap("PlayButton");
    ASSERT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU, M::MODE_SELCT_MENU, M::MAIN_MENU, M::MODE_SELCT_MENU}));
    rig.Tap("BackButton");
    // Going back removes an entry by value, searching from the bottom. From main, mode, main, mode
    // it takes out the mode entry at index 1 and leaves main, main, mode. The menu shown is the
    // main menu, although the top of the stack is now the mode menu.
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU, M::MAIN_MENU, M::MODE_SELCT_MENU}));
    EXPECT_EQ(rig.nav().currentMenuName, M::MAIN_MENU);
    EXPECT_EQ(rig.nav().previousMenuName, M::MAIN_MENU);
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0});
}

// A menu is pushed even when it is already on top: two presses on a level before the frame
// runs leave the garage twice on the stack, and the first back press stays in it.
TEST(MainMenuManager, AMenuShownTwiceIsPushedTwice) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    rig.Tap("LevelCampaignButton");
    // Two presses with no frame between them, as from a quick double tap, so both reach the level
    // button before the garage is on screen.
    rig.Press("Level1");
    rig.Press("Level1");
    rig.engine.Step(0.02);
    ASSERT_EQ(rig.nav().menusStack,
              Stack({M::MAIN_MENU, M::MODE_SELCT_MENU, M::ENVIORNMENT_SELECTION, M::VEHICLE_MENU, M::VEHICLE_MENU}));
    // This takes away one garage entry and finds the other still there, so the screen does not
    // change; only the second press reaches the level list.
    rig.Tap("BackButton");
    EXPECT_EQ(rig.nav().currentMenuName, M::VEHICLE_MENU);
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{static_cast<int>(M::VEHICLE_MENU)});
    rig.Tap("BackButton");
    EXPECT_EQ(rig.nav().currentMenuName, M::ENVIORNMENT_SELECTION);
}

TEST(MainMenuManager, TheHomeButtonOfEachLaterMenuPushesTheMainMenu) {
    struct Case {
        const char* mode;  // the mode button that leads to the menu
        M menu;
    };
    // No mode button means the test stops at the mode menu itself. The other two rows go one menu
    // further, to the level list and, for free drive, straight to the garage.
    for (const Case& c : {Case{nullptr, M::MODE_SELCT_MENU}, Case{"LevelCampaignButton", M::ENVIORNMENT_SELECTION},
                          Case{"FreeDriveButton", M::VEHICLE_MENU}}) {
        MenuRig rig;
        rig.Open();
        rig.Tap("PlayButton");
        if (c.mode) rig.Tap(c.mode);
        ASSERT_EQ(rig.nav().currentMenuName, c.menu);
        EXPECT_EQ(rig.Text("BackButton"), "BACK") << static_cast<int>(c.menu);
        EXPECT_EQ(rig.Text("HomeButton"), "HOME") << static_cast<int>(c.menu);
        rig.Tap("HomeButton");
        EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0}) << static_cast<int>(c.menu);
        EXPECT_EQ(rig.nav().menusStack.back(), M::MAIN_MENU) << static_cast<int>(c.menu);
        // Home adds an entry: main, mode, main makes three, and with a further menu in between it
        // is four.
        EXPECT_EQ(rig.nav().menusStack.size(), c.mode ? 4u : 3u) << static_cast<int>(c.menu);
    }
}

TEST(MainMenuManager, OpeningASubMenuClosesTheOneOpenBefore) {
    MenuRig rig;
    rig.Open();
    // The second button is tapped while the settings are still open, so the navigator has to close
    // them itself before it opens the next.
    rig.Tap("SettingsButton");
    rig.Tap("FreeGoldButton");
    EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::FREE_GOLD_POPUP)});
    EXPECT_EQ(rig.Text("CloseButton"), "CLOSE");
    rig.Tap("CloseButton");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
}

TEST(MainMenuManager, ABackPressWithASubMenuOpenClosesOnlyTheSubMenu) {
    MenuRig rig;
    rig.Open();
    rig.Tap("PlayButton");
    // Settings are opened through the navigator here, over the mode menu, so that a wrong step
    // back to the main menu would show.
    rig.nav().openSettings();
    ASSERT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::SETTING_MENU)});
    rig.nav().handleBackMenu();
    EXPECT_TRUE(rig.OpenSubMenus().empty());
    // The flag has to be cleared along with the panel; otherwise the next back press could be
    // spent on a sub-menu that is no longer there.
    EXPECT_FALSE(rig.nav().isSubMenuVisible);
    EXPECT_EQ(rig.nav().currentMenuName, M::MODE_SELCT_MENU);
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU, M::MODE_SELCT_MENU}));
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{1});
    // Its close button does the same.
    rig.nav().openSettings();
    rig.Tap("CloseButton");
    EXPECT_TRUE(rig.OpenSubMenus().empty());
    EXPECT_EQ(rig.nav().menusStack, Stack({M::MAIN_MENU, M::MODE_SELCT_MENU}));
    EXPECT_EQ(rig.ShownMenus(), std::vector<int>{1});
}

// Other scenes leave static flags behind to say where the menu should open. Each row sets all of
// them, then checks the mode, the stack, the sub-menu and which flags are used up.
TEST(MainMenuManager, HandOverFlagsDecideWhereTheMenuSceneOpens) {
    struct Case {
        const char* name;
        // In order: open the level list, take the mountain mode, take the campaign mode, open the
        // mode screen, show the rank-up pop-up.
        bool grage, mountain, campaign, modeScreen, rankUp;
        GAME_MODES mode;
        std::vector<M> stack;
        std::vector<int> subMenus;
    };
    // One row per line reads as a table.
    // clang-format off
    const Case cases[] = {
        {"level list after a mountain run", true, true, false, false, false, GAME_MODES::MOUNTAIN_LEVELS,
         {M::MAIN_MENU, M::ENVIORNMENT_SELECTION}, {}},
        {"level list after a campaign run", true, false, true, false, false, GAME_MODES::LEVEL,
         {M::MAIN_MENU, M::ENVIORNMENT_SELECTION}, {}},
        {"level list alone (level skip)", true, false, false, false, false, GAME_MODES::FREE,
         {M::MAIN_MENU, M::ENVIORNMENT_SELECTION}, {}},
        {"mode flags without the level list flag", false, true, false, false, false, GAME_MODES::FREE, {M::MAIN_MENU}, {}},
        {"mode screen after the last level", false, false, false, true, false, GAME_MODES::FREE,
         {M::MAIN_MENU, M::MODE_SELCT_MENU}, {}},
        {"rank up", false, false, false, false, true, GAME_MODES::FREE, {M::MAIN_MENU}, {static_cast<int>(S::LEVEL_UP)}},
    };
    // clang-format on
    for (const auto& c : cases) {
        MenuRig rig;
        // Free drive is the starting mode, so a row that expects another one shows that the
        // opening really changed it.
        MConstants::CurrentGameMode = GAME_MODES::FREE;
        // The flags have to be in place before the opening, which is when they are read.
        MainMenuManager::isGoToGrage = c.grage;
        MainMenuManager::isGoToMountain = c.mountain;
        MainMenuManager::isGoToCampaign = c.campaign;
        MainMenuManager::isModeScreen = c.modeScreen;
        MainMenuManager::isRankUp = c.rankUp;
        rig.Open();
        EXPECT_EQ(MConstants::CurrentGameMode, c.mode) << c.name;
        EXPECT_EQ(rig.nav().menusStack, c.stack) << c.name;
        EXPECT_EQ(rig.OpenSubMenus(), c.subMenus) << c.name;
        EXPECT_EQ(rig.ShownMenus(), std::vector<int>{static_cast<int>(c.stack.back())}) << c.name;
        // These three are cleared by the opening that uses them, so the next ordinary opening
        // starts at the main menu again.
        EXPECT_FALSE(MainMenuManager::isGoToGrage || MainMenuManager::isModeScreen || MainMenuManager::isRankUp) << c.name;
        // The mode flags are cleared only together with the level list flag.
        EXPECT_EQ(MainMenuManager::isGoToMountain, c.mountain && !c.grage) << c.name;
        // False in each row, since the only row that sets it also sets the level list flag, which
        // clears it.
        EXPECT_FALSE(MainMenuManager::isGoToCampaign) << c.name;
    }
}

TEST(MainMenuManager, EntryAppliesTheStoredSoundQualityAndControls) {
    MenuRig rig;
    // Quality is an index into these names. The first-run profile gives 1 and the high quality
    // setting gives 5, the last of the six.
    rig.engine.app().qualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    rig.Open();
    EXPECT_EQ(rig.engine.app().qualityLevel, 1);
    rig.profile().isSoundOn = false;
    rig.profile().SelectedControl = 2;
    rig.profile().isHighQuality = true;
    // Changing the profile alone does nothing to the platform; the stored settings are applied
    // when the menu opens again.
    rig.Open();
    EXPECT_EQ(rig.engine.app().masterVolume, 0.0f);
    EXPECT_EQ(rig.engine.app().qualityLevel, 5);
    EXPECT_TRUE(VehicleSettings::useSteeringWheelForSteering);
    EXPECT_FALSE(VehicleSettings::useAccelerometerForSteering);
    rig.nav().ChangeController(7);  // no such control: no change
    EXPECT_TRUE(VehicleSettings::useSteeringWheelForSteering);
    // Control 1 is tilt and 2 is the wheel. Choosing one has to switch the other off, since both
    // flags are static and would otherwise stay on together.
    rig.nav().ChangeController(1);
    EXPECT_TRUE(VehicleSettings::useAccelerometerForSteering);
    EXPECT_FALSE(VehicleSettings::useSteeringWheelForSteering);
    rig.nav().ToggleSound(true);
    EXPECT_EQ(rig.engine.app().masterVolume, 1.0f);
}

// The environment number written and the scene loaded follow the mode (and, in the mountain
// campaign, the level by the garage's own split).
TEST(MainMenuManager, TheGaragePlayButtonSavesTheModesEnvironmentThenLoadsItsScene) {
    struct Case {
        const char* mode;
        int level;  // 0: free drive, no level list
        int environment;
        std::string scene;
    };
    const Case cases[] = {{"MountainCampaignButton", 9, 2, MConstants::MountainEnv},
                          {"MountainCampaignButton", 10, 2, MConstants::MountainEnv6},
                          {"LevelCampaignButton", 10, 1, MConstants::OffCityEnv},
                          {"FreeDriveButton", 0, 3, MConstants::FreeModeEnv}};
    for (const Case& c : cases) {
        MenuRig rig;
        rig.Open();
        // Opens levels up to 10 in both campaigns, so that the level buttons the rows use are not
        // locked.
        rig.profile().LastUnlockedMountainLevel = rig.profile().LastUnlockedLevel = 10;
        // Set to a value the level list does not write, so the 1 checked after the level tap can
        // only come from that tap.
        rig.profile().CurrentEnvironment = 3;
        rig.Tap("PlayButton");
        rig.Tap(c.mode);
        if (c.level) {
            rig.Tap("Level" + std::to_string(c.level));
            EXPECT_EQ(rig.profile().CurrentEnvironment, 1) << "the level list writes 1";
        }
        ASSERT_EQ(rig.nav().currentMenuName, M::VEHICLE_MENU) << c.level;

        // Press and not Tap, so that the save and the loading screen are checked before a frame is
        // run here.
        rig.Press("PlayButton");
        // Saved before the load has even begun to switch scenes.
        EXPECT_EQ(rig.saved().CurrentEnvironment, c.environment) << c.mode << c.level;
        // Environment 2 is the mountain campaign, which keeps its selected level in a field of its
        // own. Levels 9 and 10 fall on either side of the split, so they load different scenes.
        if (c.environment == 2) {
            EXPECT_EQ(rig.saved().currentSelectMountainLevel, c.level) << c.level;
        }
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::LOADING)}) << c.level;
        // After one frame the menu scene is still the active one, with the loading screen over it.
        rig.engine.Step(0.02);
        EXPECT_EQ(SceneManager::GetActiveScene().name, MConstants::MenuScene) << "loads in the background";
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(S::LOADING)}) << c.level;
        // Ten more frames are enough for the load to finish. The list of loads must then hold the
        // one scene, loaded once.
        for (int i = 0; i < 10; ++i) rig.engine.Step(0.02);
        EXPECT_EQ(rig.drivingLoads, std::vector<std::string>{c.scene}) << c.level;
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene) << c.level;
    }
}

// Each price is tried one short and then exact, so a comparison that demanded more than the price
// would fail. Buying is paid in gold and upgrading in cash, and the other currency is 0 in each
// row.
TEST(MainMenuManager, APlayOrUpgradePressForALockedTruckChecksItsPrice) {
    struct Case {
        const char* name;
        bool upgrade;
        int gold, cash;
        S opens;
        bool isCarBuy;
    };
    // Truck 2 of the first-run profile: locked, 2500 gold to buy, 700 cash to upgrade.
    const Case cases[] = {
        {"one gold short", false, 2499, 0, S::OUT_OF_CASH, true},
        {"exactly the price", false, 2500, 0, S::CAR_UNLOCK_POPUP, false},
        {"upgrade one cash short", true, 0, 699, S::OUT_OF_CASH, false},
        {"upgrade at its price", true, 0, 700, S::CAR_UPGRADE_POPUP, false},
    };
    for (const auto& c : cases) {
        MenuRig rig;
        rig.Open();
        // Vehicles count from 1, so 2 is the locked second truck.
        rig.profile().CurrentSelectedVehicle = 2;
        rig.profile().PlayerGold = c.gold;
        rig.profile().PlayerCash = c.cash;
        rig.Tap("PlayButton");
        rig.Tap("FreeDriveButton");
        ASSERT_EQ(rig.nav().currentMenuName, M::VEHICLE_MENU) << c.name;
        if (c.upgrade)
            rig.nav().openCarUpGradePopup();
        else
            rig.Tap("PlayButton");
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{static_cast<int>(c.opens)}) << c.name;
        // The out-of-cash pop-up serves both purchases, and this static flag tells it which one
        // fell short. It is set only in the row where gold is missing for a truck.
        EXPECT_EQ(OutOfCashMenu::isCarBuy, c.isCarBuy) << c.name;
        // The same ten frames in which the test above sees a scene load, so a load started by
        // mistake would have shown up by now.
        for (int i = 0; i < 10; ++i) rig.engine.Step(0.02);
        EXPECT_TRUE(rig.drivingLoads.empty()) << c.name;
        EXPECT_EQ(rig.profile().CurrentEnvironment, 1) << c.name;
    }
}

TEST(MainMenuManager, TheHardwareBackKeyQuitsOnlyOnTheExitDialog) {
    MenuRig rig;
    rig.Open();
    // A full key stroke, with a frame after the press and one after the release, so that the next
    // call counts as a new press.
    auto backKey = [&] {
        rig.engine.input().Press(KeyCode::Escape);
        rig.engine.Step(0.02);
        rig.engine.input().Release(KeyCode::Escape);
        rig.engine.Step(0.02);
    };
    rig.Tap("PlayButton");
    backKey();
    EXPECT_FALSE(rig.engine.app().quitRequested);
    EXPECT_EQ(rig.nav().currentMenuName, M::MODE_SELCT_MENU) << "the navigator does not read the key";
    // The first tap returns to the main menu and the second opens the exit dialog.
    rig.Tap("BackButton");
    rig.Tap("BackButton");
    ASSERT_TRUE(rig.Shown("ExitMenu"));
    EXPECT_FALSE(rig.Shown("BackHint"));
    EXPECT_EQ(rig.Text("YesButton"), "YES");
    EXPECT_EQ(rig.Text("NoButton"), "NO");
    rig.Tap("NoButton");
    EXPECT_FALSE(rig.Shown("ExitMenu"));
    // Closing the dialog with No has to stop it listening too: the key is ignored again on the
    // main menu.
    backKey();
    EXPECT_FALSE(rig.engine.app().quitRequested);
    rig.Tap("BackButton");
    // It quits in the frame the key goes down.
    rig.engine.input().Press(KeyCode::Escape);
    // The key is not released before the check, so the quit has to come from the press itself.
    rig.engine.Step(0.02);
    EXPECT_TRUE(rig.engine.app().quitRequested);
}

// A panel opened over a menu takes every touch on that menu: no button beneath it is reached
// while it is up.
TEST(MainMenuManager, APanelOverAMenuTakesTheTouchOfEveryButtonBeneathIt) {
    // Each row names a panel and the buttons that lead to it from the main menu.
    const struct {
        const char* panel;
        std::vector<std::string> presses;
    } cases[] = {
        {"CrossPromoPanel", {"HotGameButton"}},
        {"EndlessModeInfo", {"PlayButton", "EndlessLockOverlay"}},
    };
    for (const auto& c : cases) {
        MenuRig rig;
        rig.Open();
        for (const auto& p : c.presses) rig.Tap(p);
        const Transform& panel = Checked(GameObject::Find(c.panel)).transform();
        // The panel's parent is the screen it covers; the buttons that count as beneath it are
        // those under the same parent.
        const Transform& screen = Checked(panel.parent());
        // Lays out the canvases at a fixed size first, since the rectangles and the hit test below
        // depend on the layout.
        LayoutCanvases(1920, 1080);
        int beneath = 0;
        for (const auto& o : GameObject::All()) {
            // Skips what a finger could not press anyway (inactive objects, and those without a
            // button), the panel's own buttons, and those of other screens.
            if (!o->activeInHierarchy() || !o->GetComponent<Button>() || o->transform().IsChildOf(panel) ||
                !o->transform().IsChildOf(screen))
                continue;
            // The visible part is used, not the full rectangle, so that the centre is a point the
            // player can touch. A button with no visible part is passed over.
            const Rect seen = Checked(o->GetComponent<RectTransform>()).visibleScreenRect();
            if (seen.empty()) continue;
            ++beneath;
            // The topmost object at the button's centre has to be the panel or something inside
            // it. Hitting nothing fails too, since the touch should be taken and not lost.
            const GameObject* hit = HitTest(seen.center().x, seen.center().y);
            EXPECT_TRUE(hit && hit->transform().IsChildOf(panel)) << c.panel << " lets " << o->name << " take a touch";
        }
        // Guards the loop itself: if no button were found beneath the panel, the checks above
        // would pass without having tested anything.
        EXPECT_GT(beneath, 0) << c.panel;
    }
}

}  // namespace
}  // namespace kh::test
