#include <gtest/gtest.h>

#include "menu/Loaderanimationcontroller.h"
#include "menu/MenuManager.h"
#include "menu/MenuRig.h"
#include "menu/MissionStatementController.h"
#include "platform/Animation.h"
#include "support/Checked.h"
#include "support/SceneRig.h"

namespace kh::test {
namespace {

using S = SubMenuNames;

// The bar follows scaled time, so a paused game holds it still. A full second of frames at scale 0
// must leave it empty.
TEST(Loading, TheBarFillsByGameTimeStandsStillAtTimeScaleZeroAndStopsFull) {
    MenuRig rig;
    rig.Open();
    rig.nav().showSubMenu(S::LOADING);
    auto& bar = rig.Get<Image>("LoadingBar");
    EXPECT_EQ(bar.fillAmount, 0.0f);
    Time::SetTimeScale(0);
    rig.engine.StepFor(1.0, 0.02);
    EXPECT_EQ(bar.fillAmount, 0.0f);
    Time::SetTimeScale(1);
    rig.engine.StepFor(0.5, 0.02);
    // Half a second fills half the bar, so a full one takes about a second. The tolerance of 0.03
    // leaves room for one 0.02 s frame either way.
    EXPECT_NEAR(bar.fillAmount, 0.5f, 0.03f);
    rig.engine.StepFor(2.0, 0.02);
    // By now 2.5 s of game time have passed, well beyond a full bar. The exact comparison shows
    // that the fill stops at 1 and does not run over.
    EXPECT_EQ(bar.fillAmount, 1.0f);
    // Its animation starts reversed, without the snow.
    EXPECT_EQ(rig.Get<Animator>("LoaderAnimation").currentState(), "ReverseClip");
    EXPECT_FALSE(rig.ChildOf("LoaderAnimation", "Snow").activeSelf());
}

TEST(Loading, ALoadedNativeAdTakesTheBannersPlaceWhileTheScreenIsUp) {
    for (bool native : {true, false}) {
        MenuRig rig;
        rig.Open();
        // Set before the screen opens, because the opening is what chooses between the native ad
        // and the game's own panel.
        MConstants::ISNATIVE_AD_LOADED = native;
        // Clears the calls made while the menu opened, so the list compared below holds only those
        // of the loading screen.
        rig.ads->calls.clear();
        rig.nav().showSubMenu(S::LOADING);
        // The banner goes in both cases; the native ad is requested only when one is loaded.
        const std::vector<std::string> opened = native ? std::vector<std::string>{"RemoveBanner", "ShowNativeAd"}
                                                       : std::vector<std::string>{"RemoveBanner"};
        EXPECT_EQ(rig.ads->calls, opened) << native;
        EXPECT_EQ(rig.Shown("CustomNativeAd"), !native);
        if (!native) {
            // The game's own panel in the slot: one of the maker's games, whose install stays on screen.
            auto* name = rig.ChildOf("CustomNativeAd", "GameName").GetComponent<kh::Text>();
            ASSERT_NE(name, nullptr);
            EXPECT_FALSE(name->text.empty());
            rig.Press("InstallButton");
            EXPECT_EQ(rig.engine.app().openedUrls.size(), 1u);
            rig.engine.Step(0.02);
            EXPECT_TRUE(rig.Shown("CustomNativeAd"));
        }
        // Cleared again so that the closing is checked alone. It hides the native ad and asks for
        // the banner back in both cases, even when no native ad was up.
        rig.ads->calls.clear();
        rig.nav().CloseSubMenu();
        EXPECT_EQ(rig.ads->calls, (std::vector<std::string>{"HideNativeAd", "RequestBanner"})) << native;
    }
}

// The loading screen and the ad cover hide the menu behind an opaque backdrop; a pop-up only dims it.
TEST(Loading, TheLoadingScreenAndTheAdCoverHideTheMenuWhereAPopUpDimsIt) {
    MenuRig rig;
    rig.Open();
    // Opens the sub-menu and returns the opacity of its "Dim" child. A sub-menu without that child
    // gives -1, which fails the checks for 1 as well as the one for more than 0.
    auto backdrop = [&rig](S which) {
        rig.nav().showSubMenu(which);
        // The list is indexed by the enum's own value, so its order has to match that of
        // SubMenuNames.
        Transform* dim = rig.nav().subMenusList.at(static_cast<std::size_t>(which))->transform().Find("Dim");
        return dim ? Checked(dim->gameObject().GetComponent<Image>()).alpha : -1.0f;
    };
    EXPECT_EQ(backdrop(S::LOADING), 1.0f);
    EXPECT_EQ(backdrop(S::VIEWING_AD), 1.0f);
    const float popup = backdrop(S::FREE_GOLD_POPUP);
    EXPECT_GT(popup, 0.0f);
    EXPECT_LT(popup, 1.0f);
}

TEST(MissionStatementController, LabelsShowTheLevelsMissionOrTheFreeDriveLine) {
    struct Case {
        GAME_MODES mode;
        std::string text;
    };
    // Two levels are loaded and the second is picked, so a controller that took the first mission
    // by mistake would show the wrong text. Free drive shows a line of its own instead of a
    // mission.
    for (const Case& c : {Case{GAME_MODES::LEVEL, "test level 2"}, Case{GAME_MODES::MOUNTAIN_LEVELS, "test level 2"},
                          Case{GAME_MODES::FREE, "Drive Pickup freely to explore beautiful environment!"}}) {
        SceneRig rig(false);
        rig.LoadLevels({StraightLevel(1), StraightLevel(2)}, c.mode, 2, c.mode == GAME_MODES::FREE);
        rig.engine.Step(0.02);
        auto* mission = GameObject::FindObjectOfType<MissionStatementController>();
        ASSERT_NE(mission, nullptr);
        // The start panel's and the HUD's line.
        ASSERT_EQ(mission->missionText.size(), 2u);
        for (const auto& label : mission->missionText) EXPECT_EQ(label->text, c.text);
        // Free drive has no mission to hand to the extra label, so the rest is for the level
        // modes.
        if (c.mode == GAME_MODES::FREE) continue;
        // Every label gets the mission, however many there are.
        Text* extra = nullptr;
        // The label is added after the controller has already filled the others, so SetMissionText
        // has to be called again by hand to reach it.
        rig.engine.Build([&] { extra = &GameObject::Create("ExtraMissionText").AddComponent<Text>(); });
        mission->missionText.push_back(extra);
        mission->SetMissionText();
        for (const auto& label : mission->missionText) EXPECT_EQ(label->text, c.text);
    }
}

// A member pointer picks the button's method, so one loop covers both buttons. Each pass builds a
// new manager, because the press in the pass before switched the scene.
TEST(MenuManager, TheBackKeyQuitsAndTheButtonsLoadTheOlderScenes) {
    Engine engine;
    MenuManager* old = nullptr;
    struct Case {
        void (MenuManager::*press)();
        std::string scene;
    };
    for (const Case& c :
         {Case{&MenuManager::playCarScene, "Race_Track_01"}, Case{&MenuManager::playBikeScene, "Race_Track_02-2"}}) {
        engine.Build([&] { old = &GameObject::Create("MenuManager").AddComponent<MenuManager>(); });
        int built = 0;
        SceneRegistry::Register(c.scene, [&] { ++built; });
        (old->*c.press)();
        engine.Step(0.02);
        EXPECT_EQ(built, 1) << c.scene;
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
        // The builder refers to this pass's own counter, so it must be gone from the registry
        // before that counter goes out of scope.
        SceneRegistry::Unregister(c.scene);
    }
    engine.Build([&] { old = &GameObject::Create("MenuManager").AddComponent<MenuManager>(); });
    // One frame without the key first, so that the quit seen afterwards is due to the key press.
    engine.Step(0.02);
    EXPECT_FALSE(engine.app().quitRequested);
    engine.input().Press(KeyCode::Escape);
    engine.Step(0.02);
    EXPECT_TRUE(engine.app().quitRequested);
}

}  // namespace
}  // namespace kh::test
