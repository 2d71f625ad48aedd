/*
 * Plays runs to their end in a RunRig and checks what the result does to level progress, to the
 * rate-us and skip offers and to the scene that loads next. A test builds the rig, sets the static
 * mode and level and the profile fields it depends on, calls EndRun, and then reads the live
 * profile, the saved one or the screen's objects. Scene changes are observed through ActiveScene
 * while a StubScenes is alive, with the engine stepped to just before and just after the
 * two-second wait.
 */
#include <gtest/gtest.h>

#include "support/RunRig.h"

namespace {

using kh::test::ActiveScene;
using kh::test::RunRig;
using kh::test::StubScenes;

// Ten real seconds under the overlays' near stop pass 0.01 s of scaled time: a 2 s scaled
// wait is still on, a real-time one would have ended.
void ExpectTheWaitIsInScaledTime(RunRig& rig) {
    kh::Time::SetTimeScale(0.001f);
    rig.engine.StepFor(10, 0.05);
    EXPECT_EQ(ActiveScene(), "") << "the wait runs in scaled time";
    // Back to normal for the caller's own steps. Only 0.01 s of the wait is used up by now, so 1.9
    // s more makes 1.91 and still falls short of 2, and a further 0.2 s passes it.
    kh::Time::SetTimeScale(1);
}

// One finished run: the unlock and selection before it, the result, and the same two values
// expected afterwards. They apply to the fields of the case's own mode.
struct UnlockCase {
    GAME_MODES mode;
    int level, lastUnlocked, selected;
    bool won;
    int lastAfter, selectedAfter;
};

TEST(GameOverProgress, TheUnlockAdvancesOnWinsOnlyAndIsSaved) {
    const UnlockCase cases[] = {
        {GAME_MODES::LEVEL, 4, 4, 4, true, 5, 5},             // a new level opens
        {GAME_MODES::LEVEL, 2, 6, 2, true, 6, 3},             // an older level: selection only
        {GAME_MODES::LEVEL, 20, 20, 20, true, 21, 20},        // the last: unlock past the cap
        {GAME_MODES::LEVEL, 4, 4, 4, false, 4, 4},            // a loss moves nothing
        {GAME_MODES::MOUNTAIN_LEVELS, 7, 7, 7, true, 8, 8},   // the mountain fields
        {GAME_MODES::MOUNTAIN_LEVELS, 1, 9, 1, true, 9, 2},
    };
    // In the first row level 4 is both played and newest, so a win moves unlock and selection to
    // 5. In the second, level 2 is won with 6 already open, so the unlock stays at 6 and only the
    // selection moves, to 3. At level 20 the unlock still goes to 21 while the selection stays at
    // 20.
    for (const auto& c : cases) {
        RunRig rig;
        MConstants::CurrentGameMode = c.mode;
        MConstants::CurrentLevelNumber = c.level;
        // Chooses which pair of profile fields is set up and checked. The other mode's unlock is
        // never set here, so it should still hold its starting value of 1.
        const bool mountain = c.mode == GAME_MODES::MOUNTAIN_LEVELS;
        auto& p = rig.profile();
        (mountain ? p.LastUnlockedMountainLevel : p.LastUnlockedLevel) = c.lastUnlocked;
        (mountain ? p.currentSelectMountainLevel : p.currentSelectLevel) = c.selected;
        rig.EndRun(c.won);
        // The checks use the saved profile and not the live one, so an advance that was made but
        // not written would fail.
        auto saved = rig.Saved();
        SCOPED_TRACE(testing::Message() << "level " << c.level << (mountain ? " mountain" : ""));
        EXPECT_EQ(mountain ? saved.LastUnlockedMountainLevel : saved.LastUnlockedLevel, c.lastAfter);
        EXPECT_EQ(mountain ? saved.currentSelectMountainLevel : saved.currentSelectLevel, c.selectedAfter);
        // The other mode's fields stay as they were.
        EXPECT_EQ(mountain ? saved.LastUnlockedLevel : saved.LastUnlockedMountainLevel, 1);
    }
}

// Level 1 is won with unlock 1, which in level mode would open level 2. The mode alone is what
// keeps the numbers still.
TEST(GameOverProgress, FreeDriveAdvancesNothing) {
    RunRig rig;
    MConstants::CurrentGameMode = GAME_MODES::FREE;
    MConstants::CurrentLevelNumber = 1;
    rig.EndRun(true);
    EXPECT_EQ(rig.profile().LastUnlockedLevel, 1);
    EXPECT_EQ(rig.profile().currentSelectLevel, 1);
    EXPECT_EQ(rig.profile().LastUnlockedMountainLevel, 1);
}

TEST(GameOverProgress, RateUsOnlyOnANewUnlockAtAMultipleOfThreeAndNeverOnceDone) {
    struct Case {
        int level, lastUnlocked;
        bool done, won, shown;
    };
    // The multiple of three is looked for in the new unlock, not in the level played: winning 2
    // opens 3 and winning 5 opens 6, so both ask, while winning 3 opens 4 and does not. The other
    // rows each take away one condition: the level was already open, the rating is done, or the
    // run was lost.
    for (const Case& c : {Case{2, 2, false, true, true}, Case{5, 5, false, true, true}, Case{3, 3, false, true, false},
                          Case{2, 5, false, true, false}, Case{2, 2, true, true, false}, Case{2, 2, false, false, false}}) {
        RunRig rig;
        MConstants::CurrentLevelNumber = c.level;
        rig.profile().LastUnlockedLevel = c.lastUnlocked;
        rig.profile().currentSelectLevel = c.level;
        rig.profile().isRateUSDone = c.done;
        rig.EndRun(c.won);
        EXPECT_EQ(rig.Active(rig.screen->RateUsUI), c.shown) << "level " << c.level << " last " << c.lastUnlocked;
    }
}

TEST(GameOverProgress, RateUsButtonsSetTheFlagAndTheStoreLinkOpens) {
    RunRig rig;
    // Shown by hand, so the button is tested without going through the unlock rule.
    rig.screen->RateUsUI->SetActive(true);
    rig.screen->RateUSURL();
    EXPECT_TRUE(rig.profile().isRateUSDone);
    EXPECT_FALSE(rig.Active(rig.screen->RateUsUI));
    // An assertion, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(rig.engine.app().openedUrls.size(), 1u);
    EXPECT_EQ(rig.engine.app().openedUrls[0], MConstants::RATE_US);
    EXPECT_FALSE(rig.Saved().isRateUSDone) << "the flag waits for the next save";
}

TEST(GameOverProgress, TheSkipButtonRule) {
    struct Case {
        GAME_MODES mode;
        int level, gold;
        bool won, shown;
    };
    // The price is 2000, and having exactly that much is enough. A loss in the two level modes
    // pays no gold, so 2000 and 1999 are still the balances when the button is decided. Level 20
    // has no next level to skip to, so 19 is the last one that offers it.
    const Case cases[] = {{GAME_MODES::LEVEL, 5, 2000, false, true},   {GAME_MODES::LEVEL, 5, 1999, false, false},
                          {GAME_MODES::LEVEL, 5, 5000, true, false},   {GAME_MODES::FREE, 5, 5000, false, false},
                          {GAME_MODES::LEVEL, 20, 5000, false, false}, {GAME_MODES::LEVEL, 19, 5000, false, true},
                          {GAME_MODES::MOUNTAIN_LEVELS, 3, 2000, false, true}};
    for (const auto& c : cases) {
        RunRig rig;
        MConstants::CurrentGameMode = c.mode;
        MConstants::CurrentLevelNumber = c.level;
        rig.profile().PlayerGold = c.gold;
        rig.EndRun(c.won);
        EXPECT_EQ(rig.Active(rig.screen->skipButton), c.shown) << "level " << c.level << " gold " << c.gold;
    }
}

TEST(GameOverProgress, SkippingPaysAndOpensTheNextLevelOfTheModeThroughTheMenuAtOnce) {
    for (GAME_MODES mode : {GAME_MODES::LEVEL, GAME_MODES::MOUNTAIN_LEVELS}) {
        // Declared before the rig and therefore destroyed after it, so the stub scenes outlast
        // everything the rig owns.
        StubScenes scenes;
        RunRig rig;
        const bool mountain = mode == GAME_MODES::MOUNTAIN_LEVELS;
        SCOPED_TRACE(mountain ? "mountain" : "level");
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = 5;
        auto& p = rig.profile();
        (mountain ? p.LastUnlockedMountainLevel : p.LastUnlockedLevel) = 5;
        (mountain ? p.currentSelectMountainLevel : p.currentSelectLevel) = 5;
        p.PlayerGold = 2600;
        rig.EndRun(false);
        // Read after the run has ended, so whatever the loss paid is already in the starting
        // figure and the difference below is the price alone: 2600 becomes 600.
        const int gold = p.PlayerGold;
        rig.screen->skipButtonClick();
        EXPECT_TRUE(rig.Active(rig.screen->SkipUI));
        // Confirming does everything in one call: it closes the dialog, takes the gold, advances
        // unlock and selection as a win would, saves, and starts the change of scene.
        rig.screen->skipLevelYesClick();
        EXPECT_FALSE(rig.Active(rig.screen->SkipUI));
        EXPECT_TRUE(rig.Active(rig.hud->loading));
        auto saved = rig.Saved();
        EXPECT_EQ(saved.PlayerGold, gold - 2000);
        EXPECT_EQ(mountain ? saved.LastUnlockedMountainLevel : saved.LastUnlockedLevel, 6);
        EXPECT_EQ(mountain ? saved.currentSelectMountainLevel : saved.currentSelectLevel, 6);
        // The other mode's progress stays.
        EXPECT_EQ(mountain ? saved.LastUnlockedLevel : saved.LastUnlockedMountainLevel, 1);
        EXPECT_EQ(mountain ? saved.currentSelectLevel : saved.currentSelectMountainLevel, 1);
        // The static level number moves along with the saved selection, and the flag below is what
        // the menu scene receives, since the next level is opened from there.
        EXPECT_EQ(MConstants::CurrentLevelNumber, 6);
        EXPECT_TRUE(MainMenuManager::isGoToGrage);
        rig.engine.Step(0.02);  // no wait: the switch ends this very frame
        EXPECT_EQ(ActiveScene(), MConstants::MenuScene);
    }
}

TEST(GameOverProgress, RetryAfterAWinStepsTheSelectionBackAndReloadsAfterTwoScaledSeconds) {
    StubScenes scenes;
    RunRig rig;
    MConstants::CurrentGameMode = GAME_MODES::MOUNTAIN_LEVELS;
    MConstants::CurrentLevelNumber = 3;
    // In mountain mode this environment is the one expected to reload as MountainEnv6 below.
    rig.profile().CurrentEnvironment = 2;
    rig.profile().LastUnlockedMountainLevel = 3;
    rig.profile().currentSelectMountainLevel = 3;
    rig.EndRun(true);
    // Establishes that the win moved the selection from 3 to 4. Without this, the 3 expected after
    // Retry could also mean that it had never moved.
    ASSERT_EQ(rig.profile().currentSelectMountainLevel, 4);
    rig.screen->Retry();
    EXPECT_TRUE(rig.Active(rig.hud->loading));
    EXPECT_EQ(rig.Saved().currentSelectMountainLevel, 3);
    // Only the selection steps back; the level opened by the win stays open.
    EXPECT_EQ(rig.Saved().LastUnlockedMountainLevel, 4);
    rig.engine.StepFor(1.9, 0.02);
    EXPECT_EQ(ActiveScene(), "") << "still waiting";
    rig.engine.StepFor(0.2, 0.02);
    EXPECT_EQ(ActiveScene(), MConstants::MountainEnv6);
    // The event names level 3, the one being replayed, and not 4, which the win had just opened.
    EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"level_start_m", {{"level_index", "3"}}}));
}

TEST(GameOverProgress, RetryAfterALossChangesNothingAndTheWaitIsInScaledTime) {
    StubScenes scenes;
    RunRig rig;
    MConstants::CurrentLevelNumber = 4;
    rig.profile().LastUnlockedLevel = 4;
    rig.profile().currentSelectLevel = 4;
    rig.EndRun(false);
    // A copy taken after the run has ended, so it already holds the bonuses a loss pays and the
    // comparison measures Retry alone.
    const auto before = rig.profile();
    rig.screen->Retry();
    EXPECT_EQ(rig.profile(), before);
    ExpectTheWaitIsInScaledTime(rig);
    // One step past the two seconds is enough here, as the helper has already shown that the wait
    // was pending.
    rig.engine.StepFor(2.1, 0.02);
    EXPECT_EQ(ActiveScene(), MConstants::OffCityEnv);
    EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"level_start", {{"level_index", "4"}}}));
}

TEST(GameOverProgress, NextLevelAndExitHandOverToTheMenuAfterTwoSeconds) {
    struct Case {
        GAME_MODES mode;
        int level;
        bool grage, campaign, mountain, modeScreen;
    };
    // After level 7 the menu is told to open the garage, with the campaign or the mountain flag
    // naming the mode. Levels 20 and 23 have no next level, so the mode screen is asked for
    // instead of the garage while the campaign flag stays set.
    for (const Case& c : {Case{GAME_MODES::LEVEL, 7, true, true, false, false},
                          Case{GAME_MODES::MOUNTAIN_LEVELS, 7, true, false, true, false},
                          Case{GAME_MODES::LEVEL, 20, false, true, false, true},
                          Case{GAME_MODES::LEVEL, 23, false, true, false, true}}) {
        StubScenes scenes;
        RunRig rig;
        MConstants::CurrentGameMode = c.mode;
        MConstants::CurrentLevelNumber = c.level;
        rig.EndRun(true);
        rig.screen->NextLevel();
        EXPECT_TRUE(rig.Active(rig.hud->loading));
        EXPECT_EQ(MainMenuManager::isGoToGrage, c.grage) << c.level;
        EXPECT_EQ(MainMenuManager::isGoToCampaign, c.campaign);
        EXPECT_EQ(MainMenuManager::isGoToMountain, c.mountain);
        EXPECT_EQ(MainMenuManager::isModeScreen, c.modeScreen);
        ExpectTheWaitIsInScaledTime(rig);
        rig.engine.StepFor(1.9, 0.02);
        EXPECT_EQ(ActiveScene(), "");
        rig.engine.StepFor(0.2, 0.02);
        EXPECT_EQ(ActiveScene(), MConstants::MenuScene);
    }
    // The loop's rigs and stub scenes are gone by now, so leaving after a loss starts from a fresh
    // set.
    StubScenes scenes;
    RunRig rig;
    rig.EndRun(false);
    rig.screen->Continue();
    EXPECT_TRUE(rig.Active(rig.hud->loading));
    ExpectTheWaitIsInScaledTime(rig);
    rig.engine.StepFor(1.9, 0.02);
    EXPECT_EQ(ActiveScene(), "");
    rig.engine.StepFor(0.2, 0.02);
    EXPECT_EQ(ActiveScene(), MConstants::MenuScene);
    EXPECT_EQ(rig.events().back(), (kh::AnalyticsEvent{"GameOverExit", {}}));
}

TEST(GameOverProgress, FloatToTimeForEveryPattern) {
    struct Case {
        float t;
        const char* pattern;
        const char* text;
    };
    // Fractions are cut and not rounded: 125.678 with one decimal gives 2:05.6. Patterns without a
    // minutes part drop the whole minutes, so 65.5 becomes 05:5, with a colon before the fraction.
    // A pattern outside the known set, the empty one included, gives the text error.
    const Case cases[] = {
        {125.678f, "0:00.0", "2:05.6"},   {125.678f, "0:00.00", "2:05.67"}, {125.678f, "0:00.000", "2:05.678"},
        {65.5f, "#0:00", "1:05"},          {65.5f, "#00:00", "01:05"},        {125.678f, "#0:00.0", "2:05.6"},
        {125.678f, "#0:00.00", "2:05.67"}, {125.678f, "#0:00.000", "2:05.678"}, {65.5f, "00.0", "05:5"},
        {65.25f, "00.00", "05:25"},        {65.5f, "00.000", "05:500"},       {5.5f, "#0.0", "5:5"},
        {65.5f, "#00.000", "05:500"},      {0.0f, "0:00.0", "0:00.0"},        {65.5f, "mm:ss", "error"},
        {65.5f, "", "error"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameOverMenuManager::FloatToTime(c.t, std::string(c.pattern)), c.text) << c.pattern;
    // A missing pattern is answered like an unknown one and does not throw.
    EXPECT_EQ(GameOverMenuManager::FloatToTime(1.0f, std::nullopt), "error");
}

}  // namespace
