/*
 * Drives the pause menu, the revive offer, the doubled reward and the game-over screen on a rig
 * that steps the engine by hand, and checks what each leaves behind. A test puts the run into a
 * state, calls the method behind a button, then steps the time its wait needs and looks again.
 * Much of the outcome sits in statics shared across the game, such as the time scale, the volume,
 * the MConstants flags and the purposes in AdsManager, so tests set the ones they depend on. Each
 * test that uses rig.ads builds its rig with true.
 */
#include <gtest/gtest.h>

#include "support/RunRig.h"
#include "support/SceneRig.h"

namespace {

using kh::test::ActiveScene;
using kh::test::RunRig;
using kh::test::StubScenes;

TEST(PauseMenu, FreezesAtAThousandthMutesAndAsksForItsAdAfterOneRealSecond) {
    RunRig rig(true);
    rig.ads->gamePlayAdReady = true;
    rig.spawner->PauseGame();
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 0.001f);
    EXPECT_FLOAT_EQ(kh::AudioListener::volume(), 0);
    EXPECT_TRUE(rig.Active(rig.hud->viewingAd));
    // The steps add up to 0.9 s and then 1.1 s, on either side of the one-second wait. Counted in
    // game time at a scale of 0.001, 1.1 s would be about a thousandth of a second and the ad
    // would not come.
    rig.engine.StepFor(0.9, 0.05);
    EXPECT_EQ(rig.ads->Count("ShowPlacementAd"), 0);
    rig.engine.StepFor(0.2, 0.05);
    EXPECT_EQ(rig.ads->Count("ShowPlacementAd"), 1) << "real time runs while the game is frozen";
    EXPECT_FALSE(rig.Active(rig.hud->viewingAd));
}

TEST(PauseMenu, WithoutAnAdTheMenuIsSimplyShown) {
    RunRig rig(true);
    rig.spawner->PauseGame();
    // Twice the wait for an ad, so a request that was merely late would be counted too.
    rig.engine.StepFor(2, 0.05);
    EXPECT_EQ(rig.ads->Count("ShowPlacementAd"), 0);
    EXPECT_FALSE(rig.Active(rig.hud->viewingAd));
}

TEST(PauseMenu, ResumeRestoresTheVolumeOnlyWhenSoundIsOn) {
    for (bool soundOn : {true, false}) {
        RunRig rig;
        rig.profile().isSoundOn = soundOn;
        rig.spawner->PauseGame();
        rig.pause->Resume();
        EXPECT_FALSE(rig.pause->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1);
        // Pausing mutes in both cases. With sound off the volume has to stay at 0, so Resume may
        // not simply set it back to 1.
        EXPECT_FLOAT_EQ(kh::AudioListener::volume(), soundOn ? 1.0f : 0.0f);
        EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"PauseResume", {}}));
    }
}

TEST(PauseMenu, RetryAndExitWaitTwoSecondsAndRestoreTheSoundOnlyWhenItIsOn) {
    struct Case {
        bool retry, soundOn;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        StubScenes scenes;
        RunRig rig;
        SCOPED_TRACE(testing::Message() << (c.retry ? "retry" : "exit") << (c.soundOn ? ", sound on" : ", sound off"));
        rig.profile().isSoundOn = c.soundOn;
        rig.spawner->PauseGame();
        // Continue is the way out to the main menu, not back into the run; Resume is that.
        c.retry ? rig.pause->Retry() : rig.pause->Continue();
        EXPECT_TRUE(rig.Active(rig.hud->loading));
        EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1) << "so the 2 s wait runs at normal speed";
        // Retry sets the volume before its wait. For the exit it is checked only once the menu
        // scene is there.
        if (c.retry) {
            EXPECT_FLOAT_EQ(kh::AudioListener::volume(), c.soundOn ? 1.0f : 0.0f) << "at once";
        }
        // 1.9 s is short of the two-second wait, and the next 0.2 s pass it at 2.1 s. Left at the
        // paused scale of 0.001, neither step would get anywhere near it.
        rig.engine.StepFor(1.9, 0.02);
        EXPECT_EQ(ActiveScene(), "") << "still waiting";
        rig.engine.StepFor(0.2, 0.02);
        EXPECT_EQ(ActiveScene(), c.retry ? MConstants::OffCityEnv : MConstants::MenuScene);
        EXPECT_FLOAT_EQ(kh::AudioListener::volume(), c.soundOn ? 1.0f : 0.0f);
        EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{c.retry ? "PauseRetry" : "PauseExit", {}}));
    }
}

TEST(PauseMenu, RetryReloadsTheLevelAndLeavesTheProfileAlone) {
    StubScenes scenes;
    RunRig rig;
    // The level being played lies below the highest one unlocked and the one selected, so a retry
    // that wrote the current level into the profile would show as a difference.
    MConstants::CurrentLevelNumber = 2;
    rig.profile().LastUnlockedLevel = 3;
    rig.profile().currentSelectLevel = 3;
    // Takes a copy, not a reference, so the comparison at the end can see a change to any field.
    const auto before = rig.profile();
    rig.spawner->PauseGame();
    rig.pause->Retry();
    EXPECT_TRUE(rig.Active(rig.hud->loading));
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1) << "so the 2 s wait runs at normal speed";
    rig.engine.StepFor(2.1, 0.02);
    EXPECT_EQ(ActiveScene(), MConstants::OffCityEnv);
    EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"PauseRetry", {}}));
    EXPECT_EQ(PlayerDataController::Instance->playerData, before);
}

TEST(PauseMenu, ExitClearsOnlyTheGarageFlag) {
    StubScenes scenes;
    RunRig rig;
    // All three start as true because only then can a flag that gets cleared be told from one left
    // alone.
    MainMenuManager::isGoToGrage = MainMenuManager::isGoToCampaign = MainMenuManager::isModeScreen = true;
    rig.spawner->PauseGame();
    rig.pause->Continue();
    // Cleared as soon as the button is pressed, before the two-second wait and the scene change.
    EXPECT_FALSE(MainMenuManager::isGoToGrage);
    EXPECT_TRUE(MainMenuManager::isGoToCampaign && MainMenuManager::isModeScreen);
    rig.engine.StepFor(2.1, 0.02);
    EXPECT_EQ(ActiveScene(), MConstants::MenuScene);
    EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"PauseExit", {}}));
}

TEST(ReviveOffer, ALostLevelRunWithAVideoReadyOffersItOnceInsteadOfTheResults) {
    RunRig rig(true);
    rig.ads->rewardedReady = true;
    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    // The offer takes the place of the results: the run counts as over and the game is frozen, but
    // the game-over menu stays closed until the player answers.
    rig.EndRun(false);
    EXPECT_TRUE(rig.Active(rig.hud->reviveMenu));
    EXPECT_FALSE(rig.Active(rig.hud->gameOverMenu));
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 0.001f);
    EXPECT_TRUE(MConstants::isGameOver);

    // Accepting puts the run back in play at once, before any answer from the video. What the
    // video adds comes later, through the HUD's Revive.
    rig.reviveDialog->YesRevive();
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1);
    EXPECT_EQ(rig.hud->playerHealth, 1) << "set to 2, then one reset used";
    EXPECT_TRUE(AdsManager::isRevive);
    EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), 1);
    EXPECT_FALSE(rig.Active(rig.hud->reviveMenu));

    kh::Time::SetTimeScale(0.001f);  // whatever the time scale while the video played
    rig.hud->Revive();  // the policy's answer to the watched video
    EXPECT_TRUE(rig.hud->revive);
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1);
    EXPECT_FALSE(MConstants::isGameOver);
    // The video is still marked ready, so it is the used revive that sends this second loss to the
    // results.
    rig.EndRun(false);
    EXPECT_TRUE(rig.Active(rig.hud->gameOverMenu)) << "one revive per scene";
}

TEST(ReviveOffer, DecliningShowsALossWhateverTheWinFlag) {
    RunRig rig(true);
    rig.ads->rewardedReady = true;
    rig.EndRun(false);
    // Set after the loss and before the answer, so declining has to clear the flag itself for the
    // fail screen to show.
    MConstants::isPlayerWin = true;
    rig.reviveDialog->NoRevive();
    EXPECT_FALSE(rig.Active(rig.hud->reviveMenu));
    EXPECT_TRUE(rig.Active(rig.hud->gameOverMenu));
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(rig.Active(rig.screen->FailUI));
    EXPECT_FLOAT_EQ(kh::Time::timeScale(), 1);
}

TEST(ReviveOffer, NotOfferedWithoutAVideoInFreeDriveOrOnAWin) {
    struct Case {
        bool videoReady;
        GAME_MODES mode;
        bool won, missed;
    };
    // Each case lacks something the offer needs: a video, a level mode, a loss. The fourth is a
    // lost mountain run with the passenger missed, which gets no offer although a video is ready.
    for (const Case& c : {Case{false, GAME_MODES::LEVEL, false, false}, Case{true, GAME_MODES::FREE, false, false},
                          Case{true, GAME_MODES::LEVEL, true, false}, Case{true, GAME_MODES::MOUNTAIN_LEVELS, false, true}}) {
        RunRig rig(true);
        rig.ads->rewardedReady = c.videoReady;
        MConstants::CurrentGameMode = c.mode;
        // Written for each case, false included, because the flag is static and would otherwise
        // carry over.
        MConstants::isPassengerMissed = c.missed;
        rig.EndRun(c.won);
        EXPECT_FALSE(rig.Active(rig.hud->reviveMenu));
        EXPECT_TRUE(rig.Active(rig.hud->gameOverMenu));
    }
}

TEST(DoubleReward, AWatchedVideoFromTheGameOverScreenPaysTheDoubleThroughTheHud) {
    RunRig rig(true);
    rig.ads->rewardedReady = true;
    MConstants::CurrentLevelNumber = 2;
    rig.EndRun(true);
    const int reward = rig.screen->lastOutcome().reward;
    // Read after the run has ended, so the sum below is what the video adds on top: a reward of
    // 100 would bring 200.
    const int gold = rig.profile().PlayerGold;
    rig.screen->DoubleRewards();
    EXPECT_EQ(rig.profile().PlayerGold, gold + 2 * reward);
    EXPECT_TRUE(rig.Active(rig.hud->DoubleRewardspanel));
    EXPECT_EQ(rig.screen->goldReward->text, std::to_string(2 * reward));
    EXPECT_EQ(rig.Saved().PlayerGold, gold + 2 * reward) << "the double is saved at once";
    EXPECT_FALSE(AdsManager::IsDoubleCoin) << "one video pays once";
    // The first payment cleared the request, so asking again finds nothing to pay. The HUD refuses
    // separately, by run, and the gold stays where it was.
    EXPECT_FALSE(AdsManager::PayDoubleCoinIfAsked());
    EXPECT_FALSE(rig.hud->DoubleData()) << "once per run, however it is reached";
    EXPECT_EQ(rig.profile().PlayerGold, gold + 2 * reward);
    rig.hud->DoublerewardOk();
    EXPECT_FALSE(rig.Active(rig.hud->DoubleRewardspanel));
}

TEST(DoubleReward, AVideoThatDoesNotCompletePaysNothing) {
    RunRig rig(true);
    rig.ads->rewardedReady = true;
    rig.ads->videoCompletes = false;
    rig.EndRun(true);
    const int gold = rig.profile().PlayerGold;
    rig.screen->DoubleRewards();
    EXPECT_EQ(rig.profile().PlayerGold, gold);
    // Paying is what clears the request, so an unfinished video leaves it set.
    EXPECT_TRUE(AdsManager::IsDoubleCoin);
}

TEST(GameOverScreen, WithAnInterstitialReadyTheResultsWaitOneSecondBehindTheCover) {
    RunRig rig(true);
    rig.ads->gamePlayAdReady = true;
    rig.EndRun(true);
    EXPECT_TRUE(rig.Active(rig.screen->ViewAdvertisment));
    EXPECT_FALSE(rig.Active(rig.screen->GameOverMenu));
    // Just over the one second that the cover stays up. The ad is asked for and the results
    // replace the cover within that time.
    rig.engine.StepFor(1.05, 0.02);
    EXPECT_EQ(rig.ads->Count("ShowPlacementAd"), 1);
    EXPECT_FALSE(rig.Active(rig.screen->ViewAdvertisment));
    EXPECT_TRUE(rig.Active(rig.screen->GameOverMenu));
}

TEST(GameOverScreen, InTheDrivingSceneItHidesTheLapBannerHoldsTheHandBrakeAndHidesTheMinimap) {
    kh::test::SceneRig rig(false);
    auto l = kh::test::StraightLevel(1);
    // A one-second timed level lets the run end by its own clock, so the screen opens the way it
    // does in play.
    l.time = 1;
    l.isTimedMission = true;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    auto& hud = rig.hud();
    // The banner would go by itself after 2 s. The check comes 1.2 s later, so only the game-over
    // screen can have hidden it by then.
    hud.LapComplete();  // a lap banner is up as the run ends
    auto& buttons = *kh::MobileDrivingButtons::instance;
    kh::GameObject& minimap = TruckSpawnManager::instance->blMiniMap->gameObject();
    // Both conditions must hold beforehand, or the checks at the end would pass without anything
    // having changed.
    ASSERT_TRUE(minimap.activeInHierarchy());
    ASSERT_FALSE(buttons.handbrake);
    rig.engine.StepFor(1.2, 0.02);  // the time runs out
    ASSERT_TRUE(hud.gameOverMenu->activeSelf());
    EXPECT_FALSE(hud.LapCompleteGo->activeSelf()) << "hidden before its own 2 s were up";
    EXPECT_TRUE(buttons.handbrake);
    EXPECT_FALSE(minimap.activeInHierarchy());
}

}  // namespace
