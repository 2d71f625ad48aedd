/*
 * Plays rewarded videos through the whole ad chain in a driving scene, where the answer arrives
 * some frames after the request, and checks what the game does in between and afterwards.
 * VideoScene sets up the network, the ads manager and a started level. A test then loses or wins
 * the run, asks for a video and steps frames past its answer. The behaviour string decides how
 * long a video shows and whether it pays. AdsManager keeps the purpose of a request in static
 * flags, which may outlive the video that set them.
 */
#include <gtest/gtest.h>

#include "ads/AdmobAdListener.h"
#include "content/AdObjects.h"
#include "level/CargoRules.h"
#include "platform/WebRequest.h"
#include "results/GameOverMenuManager.h"
#include "results/ReviveMenuManager.h"
#include "support/RunRig.h"
#include "support/SceneRig.h"

namespace {

using namespace kh;

// A real driving scene with the real policy, adapter and SDK stand-in: the video's answer
// comes frames later from the SDK's thread through the dispatcher.
struct VideoScene : test::SceneRig {
    // Built on the base class's engine and, as a member, destroyed before it.
    std::unique_ptr<content::AdNetwork> net;

    explicit VideoScene(const std::string& behaviour, content::LevelDesign level = test::StraightLevel(1)) {
        // The simulated web answer is global, so the destructor takes it back for the tests that
        // follow.
        WebRequest::Simulate(WebResult{false, 204, ""});
        net = std::make_unique<content::AdNetwork>(engine, AdBehaviour::Parse(behaviour, 1));
        GameObject::Instantiate(content::AdsManagerPrefab());
        content::CreateAdObjects();
        // Twelve frames give the first video time to load before the level starts. Tests that need
        // one assert isAdReady, since without it no revive would be offered at all.
        for (int i = 0; i < 12; ++i) engine.Step(0.02);
        LoadLevels({std::move(level)}, GAME_MODES::LEVEL, 1);
        PressStart();
        engine.Step(0.02);
    }
    ~VideoScene() { WebRequest::Simulate(std::nullopt); }

    ReviveMenuManager& dialog() { return *hud().reviveMenu->GetComponent<ReviveMenuManager>(); }
    bool Active(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
    void Frames(int n) {
        // One frame is 0.02 s, so 150 frames are 3 s and the clock reads "00 : 03".
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
};

TEST(ReviveVideo, AnAcceptedReviveContinuesWhenTheVideoPaysFramesLater) {
    VideoScene s("show=3");
    ASSERT_TRUE(AdsManager::instance->isAdReady());
    s.Frames(150);
    ASSERT_EQ(s.clock(), "00 : 03");
    LoseRunByCargo();
    ASSERT_TRUE(s.Active(s.hud().reviveMenu));
    s.dialog().YesRevive();
    EXPECT_FALSE(s.hud().revive) << "the answer is not there yet";
    EXPECT_TRUE(AdsManager::isRevive);
    s.Frames(6);
    EXPECT_TRUE(s.hud().revive);
    EXPECT_FALSE(AdsManager::isRevive) << "Revive clears the purpose";
    EXPECT_FALSE(MConstants::isGameOver);
    // The six frames since the request come to 0.12 s at most, so a clock that began again still
    // shows zero.
    EXPECT_EQ(s.clock(), "00 : 00") << "the clock started again";
    EXPECT_FALSE(s.Active(s.hud().gameOverMenu));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(ReviveVideo, AVideoClosedEarlyStillLeavesTheRunGoingWithItsClock) {
    VideoScene s("reward=skip");
    s.Frames(150);
    LoseRunByCargo();
    s.dialog().YesRevive();
    s.Frames(6);
    EXPECT_FALSE(s.hud().revive);
    EXPECT_TRUE(AdsManager::isRevive) << "a closed video leaves the purpose as it was";
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_FALSE(s.Active(s.hud().gameOverMenu));
    // The clock has run on to about 3.12 s. Only a paid video starts it again, while the run
    // itself and the one reset left come from accepting the offer.
    EXPECT_EQ(s.clock(), "00 : 03") << "not restarted";
    EXPECT_EQ(s.hud().playerHealth, 1);
}

TEST(ReviveVideo, ARunLostAgainWhileTheVideoPlaysKeepsItsGameOverScreen) {
    VideoScene s("show=30");
    LoseRunByCargo();
    s.dialog().YesRevive();
    // Three frames leave a video of show=30 still playing. With the 40 that follow it is over, and
    // its reward meets a run that has been lost a second time.
    s.Frames(3);
    LoseRunByCargo();  // the used video is not ready: no second offer
    EXPECT_TRUE(s.Active(s.hud().gameOverMenu));
    s.Frames(40);  // the reward arrives now
    // The late reward must not revive a run whose results are already on screen.
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(s.hud().revive);
    EXPECT_TRUE(s.Active(s.hud().gameOverMenu));
}

TEST(ReviveVideo, LossesThatTheTruckResetCannotUndoAreNotOffered) {
    struct Case {
        const char* name;
        void (*lose)(VideoScene&);
    };
    const Case cases[] = {
        {"time-out", [](VideoScene& s) { s.Frames(120); }},  // the 1 s clock runs out
        {"finish pending",
         [](VideoScene& s) {
             // The finish has been reached but its results are not up yet when the cargo is lost.
             // No frame is stepped here, so the one-second clock cannot be what ends the run.
             s.hud().GameComplete();
             LoseRunByCargo();
         }},
        {"lap race over",
         [](VideoScene&) {
             // One lap more than the level asks for means that the race is already decided.
             LevelsManager::instance->PlayerLaps = LevelsManager::instance->currentLevelsNumbersOfLaps + 1;
             LoseRunByCargo();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto level = test::StraightLevel(1);
        level.isTimedMission = true;
        level.time = 1;
        VideoScene s("", level);
        // A video is ready in each case, so a missing one cannot be why the offer stays away.
        ASSERT_TRUE(AdsManager::instance->isAdReady());
        c.lose(s);
        EXPECT_FALSE(s.Active(s.hud().reviveMenu));
        EXPECT_TRUE(s.Active(s.hud().gameOverMenu));
    }
}

// A won run's game-over screen, past its interstitial.
GameOverMenuManager& WinRun(VideoScene& s) {
    s.hud().GameComplete();
    // 170 frames are 3.4 s, enough for the pending finish to open the screen and for the ad's
    // cover to go again.
    s.Frames(110 + 60);
    auto& screen = *s.hud().gameOverMenu->GetComponent<GameOverMenuManager>();
    EXPECT_TRUE(s.Active(screen.GameOverMenu));
    // The screen belongs to the scene, so the reference must not be used once that scene is left.
    return screen;
}

// Purposes of earlier videos stay set (paying clears none, a video closed early leaves its
// own): the doubled reward is still what the game-over screen's video pays.
TEST(DoubleRewardVideo, PaysTheDoubleWhateverPurposeAnEarlierVideoLeftSet) {
    struct Case {
        const char* name;
        // Points at the static flag to set once the run is won, as an earlier video would have
        // left it.
        bool* leftOver;
    };
    for (const Case& c : {Case{"a level unlocked by video in the menus", &AdsManager::isUnLockLevel},
                          Case{"a revive video closed early", &AdsManager::isRevive}}) {
        SCOPED_TRACE(c.name);
        VideoScene s("");
        auto& screen = WinRun(s);
        *c.leftOver = true;
        const int gold = s.profile().PlayerGold, reward = screen.lastOutcome().reward;
        screen.DoubleRewards();
        s.Frames(6);
        EXPECT_EQ(s.profile().PlayerGold, gold + 2 * reward);
        EXPECT_EQ(s.Saved().PlayerGold, gold + 2 * reward);
        // Winning level 1 unlocks level 2. Had the video also been paid out as a level unlock, the
        // number would have moved past 2.
        EXPECT_EQ(s.Saved().LastUnlockedLevel, 2) << "no level unlocked on top of the win's";
        EXPECT_TRUE(s.Active(s.hud().gameOverMenu)) << "no revive under the results";
    }
}

TEST(DoubleRewardVideo, PaysOncePerRunAndItsButtonGoes) {
    VideoScene s("");
    auto& screen = WinRun(s);
    // Looks the button up afresh on each call, because the payment removes it and a kept reference
    // could not show that.
    const auto button = [] { return GameObject::Find("DoubleRewardButton"); };
    ASSERT_TRUE(button());
    const int gold = s.profile().PlayerGold, reward = screen.lastOutcome().reward;
    screen.DoubleRewards();
    s.Frames(12);  // paid, closed, and the next video loaded
    EXPECT_FALSE(button());
    // With another video ready, only the once-per-run rule can turn the second request down.
    ASSERT_TRUE(AdsManager::instance->isAdReady());
    screen.DoubleRewards();
    s.Frames(12);
    EXPECT_EQ(s.profile().PlayerGold, gold + 2 * reward);
    EXPECT_EQ(s.net->sdk().shownCount(AdKind::Rewarded), 1) << "no second video asked for";
}

TEST(DoubleRewardVideo, PaidAfterTheRunWasLeftStillReachesTheProfile) {
    test::StubScenes scenes;
    VideoScene s("show=150");
    auto& screen = WinRun(s);
    // Both values are read now, because the screen goes away with its scene before the video
    // answers.
    const int gold = s.profile().PlayerGold, reward = screen.lastOutcome().reward;
    screen.DoubleRewards();
    screen.Continue();  // to the menus, 2 s later
    // 110 frames, 2.2 s, pass the two-second wait for the menus but not the video of show=150. The
    // 50 after them make 160 and bring the answer, which has to be paid with no HUD left.
    s.Frames(110);
    ASSERT_EQ(test::ActiveScene(), MConstants::MenuScene);
    ASSERT_FALSE(HudMenuManager::instance);
    EXPECT_EQ(s.Saved().PlayerGold, gold) << "the video has not answered yet";
    s.Frames(50);
    EXPECT_EQ(s.Saved().PlayerGold, gold + 2 * reward);
}

TEST(PauseMenuAdCover, ResumingBeforeTheAdStartsTakesTheCoverAway) {
    test::RunRig rig(true);
    rig.ads->gamePlayAdReady = true;
    rig.spawner->PauseGame();
    ASSERT_TRUE(rig.Active(rig.hud->viewingAd));
    rig.engine.StepFor(0.5, 0.05);
    rig.pause->Resume();
    EXPECT_FALSE(rig.Active(rig.hud->viewingAd));
    // This makes 1.5 s since the pause, past the one second after which the ad would have started
    // had the menu stayed open.
    rig.engine.StepFor(1, 0.05);
    EXPECT_EQ(rig.ads->Count("ShowPlacementAd"), 0) << "the ad sequence ended with the menu";
}

}  // namespace
