/*
 * Checks the level clock: its text, the wait for start, the two counting directions and what
 * happens at zero. Tests set a level's time and mission flags, load it in a game mode, press start
 * and step the engine at 0.02 s, then compare the clock text and the MConstants flags. A timed
 * mission counts down and ends the run, while untimed levels and free drive count up from zero
 * after start.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

TEST(LevelClock, TextTruncatesMinutesAndSeconds) {
    // Truncating matters in the fractional cases: 125.7 is 2 minutes and 5.7 seconds and reads 05,
    // and 89.98 leaves 29.98 and reads 29, where rounding would give 30.
    const std::pair<float, const char*> cases[] = {{125.7f, "02 : 05"}, {59.9f, "00 : 59"}, {0.0f, "00 : 00"},
                                                   {89.98f, "01 : 29"}, {600.0f, "10 : 00"}, {3599.5f, "59 : 59"}};
    for (auto [t, text] : cases) EXPECT_EQ(Timer::ClockText(t), text) << t;
}


TEST(LevelClock, ATimedLevelReadsOneFrameLessBeforeStartAndHoldsIt) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    l.time = 90;
    l.isTimedMission = true;
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    // 90 less one frame of 0.02 s is 89.98, which truncates to 01 : 29.
    EXPECT_EQ(rig.clock(), "01 : 29");
    rig.engine.StepFor(3, 0.02);
    EXPECT_EQ(rig.clock(), "01 : 29") << "the clock waits for start";
    rig.PressStart();
    // 89.98 - 10.5 = 79.48 s, or 1 minute and 19 seconds.
    rig.engine.StepFor(10.5, 0.02);
    EXPECT_EQ(rig.clock(), "01 : 19");
}

TEST(LevelClock, UntimedLevelsAndFreeDriveShowTheLevelTimeThenCountUp) {
    for (GAME_MODES mode : {GAME_MODES::LEVEL, GAME_MODES::FREE}) {
        SceneRig rig(false);
        auto l = StraightLevel(1);
        l.time = 240;
        rig.LoadLevels({l}, mode, 1, mode == GAME_MODES::FREE);
        EXPECT_EQ(rig.clock(), "03 : 59");
        rig.PressStart();
        // The level time shown before start is dropped and counting begins at zero; with the 65 s
        // below the total is 65.1 s, which reads 01 : 05.
        rig.engine.StepFor(0.1, 0.02);
        EXPECT_EQ(rig.clock(), "00 : 00");
        rig.engine.StepFor(65, 0.02);
        EXPECT_EQ(rig.clock(), "01 : 05");
    }
}

TEST(LevelClock, TimeOutLosesATimedLevelAndWinsASurvivalLevelInBothLevelModesAndFreezesTheTruckASecondLater) {
    for (GAME_MODES mode : {GAME_MODES::LEVEL, GAME_MODES::MOUNTAIN_LEVELS}) {
        for (bool survival : {false, true}) {
            SCOPED_TRACE(testing::Message() << (mode == GAME_MODES::LEVEL ? "level" : "mountain")
                                            << (survival ? ", survival" : ""));
            // Made anew for each case, so that a message logged by an earlier one cannot satisfy
            // the check below.
            kh::LogCapture cap;
            SceneRig rig(false);
            auto l = StraightLevel(1);
            l.time = 5;
            l.isTimedMission = true;
            l.isSurvivalMission = survival;
            rig.LoadLevels({l}, mode, 1);
            rig.PressStart();
            // 4.8 s is inside the 5 s limit; the next 0.4 s takes the run to 5.2 s, past it.
            rig.engine.StepFor(4.8, 0.02);
            EXPECT_FALSE(MConstants::isGameOver);
            rig.engine.StepFor(0.4, 0.02);
            EXPECT_TRUE(MConstants::isGameOver);
            EXPECT_EQ(rig.clock(), "00 : 00");
            EXPECT_TRUE(rig.hud().gameOverMenu->activeSelf());
            EXPECT_EQ(MConstants::isPlayerWin, survival);
            EXPECT_EQ(MConstants::isTimeOver, !survival);
            EXPECT_EQ(cap.Contains("time"), !survival);
            if (!survival) {
                EXPECT_EQ(rig.hud().ReasonToFail->text, "TIME OVER!") << "the screen replaces the HUD's text";
            }
            EXPECT_FALSE(rig.truckBody().isKinematic());
            // About 0.2 + 0.9 = 1.1 s after the time-out, just beyond the one-second delay, while
            // the check before this step falls well inside it.
            rig.engine.StepFor(0.9, 0.02);  // the time ran out about 0.2 s before this
            EXPECT_TRUE(rig.truckBody().isKinematic()) << "frozen 1 s after the game-over step";
        }
    }
}

TEST(LevelClock, FreeDriveNeverTimesOutEvenOnATimedLevel) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    l.time = 3;
    l.isTimedMission = true;
    rig.LoadLevels({l}, GAME_MODES::FREE, 1, true);
    rig.PressStart();
    // Well past the level's 3 s; the clock has counted up to 8 instead of running out.
    rig.engine.StepFor(8, 0.02);
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_EQ(rig.clock(), "00 : 08");
}

}  // namespace
