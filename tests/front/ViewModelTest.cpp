// The view model read from a real driving scene, and the pieces the terminal view draws it with.
#include <gtest/gtest.h>

#include <fmt/core.h>
#include <cmath>

#include "KeyboardDriver.h"
#include "ViewModel.h"
#include "level/CheckPointController.h"
#include "level/CrateController.h"
#include "support/SceneRig.h"
#include "terminal/MapCells.h"
#include "terminal/TerminalFront.h"

namespace kh::app {
namespace {

// One run is carried through four stages, with a fresh view built at each: the start panel,
// driving, a piece dropped, and paused. The order matters, because each stage continues from the
// state the one before it left.
TEST(ViewModel, ReadsTheDrivingSceneTheHudAndThePauseOverlayFromTheRunningScene) {
    test::SceneRig rig;
    content::LevelDesign l = test::StraightLevel(1);
    // One item of each kind goes into the level, so the view's lists can be checked for exact
    // sizes. Water and rocks are given as centre, full size and heading.
    l.water.push_back({{30, 0, 60}, {10, 2, 20}, 0});
    l.rocks.push_back({{-25, 1, 40}, {4, 2, 6}, 0});
    l.coins.push_back({100, 1, 30});
    l.traffic.push_back({{120, 0, 90}, 180});
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);

    ViewModel start = BuildViewModel();
    EXPECT_EQ(start.overlay, Overlay::StartPanel);
    EXPECT_EQ(start.hud.mission, "test level 1");
    rig.PressStart();
    // Fifty steps of 0.02 s make one second of play before the driving view is read.
    for (int i = 0; i < 50; ++i) rig.engine.Step(0.02);

    const ViewModel v = BuildViewModel();
    const DrivingView& d = v.driving;
    ASSERT_TRUE(d.present);
    EXPECT_EQ(v.overlay, Overlay::None);
    EXPECT_NEAR(d.truck.x, 100, 1);
    EXPECT_NEAR(d.truck.heading, 0, 0.1);
    EXPECT_FALSE(d.roads.empty());
    ASSERT_EQ(d.water.size(), 1u) << "the volume, not its bed";
    EXPECT_NEAR(d.water[0].x, 30, 0.01);
    // Half of the 20 given as the volume's z size: the view holds half extents where the level
    // design holds full ones.
    EXPECT_NEAR(d.water[0].halfLength, 10, 0.01);
    ASSERT_EQ(d.rocks.size(), 1u);
    EXPECT_NEAR(d.rocks[0].z, 40, 0.01);
    ASSERT_EQ(d.coins.size(), 1u);
    ASSERT_EQ(d.traffic.size(), 1u);
    // The level gives 180 degrees and the view holds radians. A half turn may come out as plus or
    // minus pi, hence the absolute value.
    EXPECT_NEAR(std::fabs(d.traffic[0].heading), M_PI, 0.01);
    // Four checkpoints and the finish; only the one the controller targets is armed.
    ASSERT_EQ(d.checkpoints.size(), 5u);
    int armed = 0, finish = 0;
    const Vector3 target = CheckPointController::instance->targetCheckPoint->transform().position();
    for (const auto& cp : d.checkpoints) {
        armed += cp.armed;
        finish += cp.finish;
        if (cp.armed) {
            EXPECT_NEAR(cp.z, target.z, 0.01);
        }
    }
    // This count also proves that the position check in the loop ran: with no checkpoint armed,
    // the loop would have compared nothing.
    EXPECT_EQ(armed, 1);
    EXPECT_EQ(finish, 1);
    EXPECT_TRUE(v.hud.hasTarget);
    EXPECT_NEAR(v.hud.targetBearing, 0, 5) << "the next checkpoint lies straight ahead";
    EXPECT_TRUE(v.hud.arrowShown) << "the HUD's arrow, as the scene helper turns";
    EXPECT_NEAR(v.hud.arrowBearing, v.hud.targetBearing, 5);
    EXPECT_EQ(v.hud.steering, "buttons");
    // The cement load: every piece is drawn, and all of it is aboard.
    EXPECT_GT(v.hud.pieces, 0);
    EXPECT_EQ(v.hud.piecesAboard, v.hud.pieces);
    EXPECT_EQ(d.cargo.size(), static_cast<std::size_t>(v.hud.pieces));
    EXPECT_EQ(v.hud.load, fmt::format("LOAD {}/{}", v.hud.pieces, v.hud.pieces));
    EXPECT_EQ(v.hud.resetsLeft, 2);
    EXPECT_FALSE(v.hud.clock.empty());
    EXPECT_TRUE(v.hud.lap.empty()) << "no race, no lap count";

    // A piece lying on the road beside the truck is drawn there and no longer counts as aboard
    // once the HUD has counted again.
    auto* piece = GameObject::FindObjectsOfType<CrateController>().front();
    const Vector3 at = rig.truck().transform().position();
    piece->transform().SetPosition({at.x + 4.5f, 1.5f, at.z});
    rig.engine.Step(0.02);
    const ViewModel dropped = BuildViewModel();
    EXPECT_EQ(dropped.hud.piecesAboard, v.hud.pieces - 1);
    // The total still includes the dropped piece, so a load of 12 would now read 11 aboard of 12.
    EXPECT_EQ(dropped.hud.pieces, v.hud.pieces);

    TruckSpawnManager::instance->PauseGame();
    rig.engine.Step(0.02);
    const ViewModel paused = BuildViewModel();
    EXPECT_EQ(paused.overlay, Overlay::Pause);
    EXPECT_EQ(paused.screen.layer, "pause menu");
}

// The revive offer is the player's to answer in hand play: its overlay carries the two
// answers as captioned buttons, and each does what it says.
TEST(ViewModel, TheReviveOverlayOffersTheTwoAnswersAndEachDoesWhatItSays) {
    // Each answer gets a rig and a loss of its own, since the first answer already settles the
    // run.
    for (const bool accept : {false, true}) {
        test::SceneRig rig;
        rig.AddAds();
        rig.ads->rewardedReady = true;
        rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        rig.PressStart();
        rig.engine.StepFor(0.5, 0.02);
        // This flag belongs to the program and not to the rig, so it is set here to make GameOver
        // report a loss.
        MConstants::isPlayerWin = false;
        rig.hud().GameOver();
        // A full second of frames passes with no button pressed; an offer that answered itself
        // would be gone by the check below.
        for (int i = 0; i < 50; ++i) rig.engine.Step(0.02);
        const ViewModel v = BuildViewModel();
        ASSERT_EQ(v.overlay, Overlay::Revive) << "still open, frames later";
        std::vector<std::string> answers;
        for (const auto& b : v.screen.buttons) {
            EXPECT_FALSE(b.caption.empty()) << b.name;
            answers.push_back(b.name);
        }
        // The order of the buttons is checked too. Stopping here on a mismatch also protects the
        // next line, which dereferences what Find returns.
        ASSERT_EQ(answers, (std::vector<std::string>{"YesReviveButton", "NoReviveButton"}));
        ASSERT_TRUE(v.screen.Find(accept ? "YesReviveButton" : "NoReviveButton")->button->Press());
        rig.engine.Step(0.02);
        const ViewModel after = BuildViewModel();
        EXPECT_EQ(after.overlay, accept ? Overlay::None : Overlay::GameOver) << accept;
        EXPECT_EQ(MConstants::isGameOver, !accept) << accept;
        EXPECT_EQ(rig.ads->Count("ShowRewardedAdd"), accept ? 1 : 0) << accept;
        // Whichever answer is given, game time must be running at normal speed afterwards.
        EXPECT_EQ(Time::timeScale(), 1.0f) << accept;
    }
}

TEST(ViewModel, OutsideADrivingSceneThereIsNothingToDrive) {
    Engine engine;
    const ViewModel v = BuildViewModel();
    EXPECT_FALSE(v.driving.present);
    EXPECT_EQ(v.overlay, Overlay::None);
}

TEST(MapCells, DrawsGroundWaysAndMarksAroundTheTruckNorthUp) {
    DrivingView v;
    v.present = true;
    v.truck = {0, 0, 1, 2, static_cast<float>(M_PI) / 2};  // facing east
    v.roads.push_back({0, 0, 2, 14, 0});                   // north-south through the truck
    v.water.push_back({10, 0, 2, 2, 0});                   // east of it
    v.checkpoints.push_back({0, 8, 3, false, false});      // north
    v.checkpoints.push_back({-100, 0, 3, true, false});    // armed, far to the west
    v.cargo.push_back({0, -4, 0.5f, 0.5f, 0});             // a piece fallen south
    const int cols = 11, rows = 7;
    // A column covers 2 m and a row 4 m, with the truck in the middle cell, column 5 of 11 and row
    // 3 of 7. The water 10 m east is thus five columns right, in column 10, and the piece 4 m
    // south is one row down, in row 4.
    const std::string cells = MapCells(v, cols, rows, 2, 4);
    // The rows follow one another with no separator, the northernmost first, so cell (5, 3) is at
    // index 3 * 11 + 5 = 38.
    auto at = [&](int x, int y) { return cells[static_cast<std::size_t>(y * cols + x)]; };
    EXPECT_EQ(at(5, 3), '>') << cells;
    EXPECT_EQ(at(5, 0), '#');  // 12 m north, on the road
    // The road runs through this cell as well: a checkpoint's mark wins over the ground beneath
    // it, as does the fallen piece's below.
    EXPECT_EQ(at(5, 1), 'o');  // the checkpoint 8 m north
    EXPECT_EQ(at(5, 4), '+');
    EXPECT_EQ(at(10, 3), '~');
    EXPECT_EQ(at(0, 0), '.');
    // At 100 m west it would be 50 columns left of the truck; it is held to column 0 and keeps its
    // row.
    EXPECT_EQ(at(0, 3), '*') << "the armed checkpoint beyond the edge shows on the edge towards it\n" << cells;
}

// Six characters serve eight directions, since each slash stands for two opposite headings.
// Headings go to the nearest 45 degrees and wrap round: 350 is nearer to 360 than to 315, so it
// points north like 0.
TEST(MapCells, TheTruckArrowHasEightDirections) {
    const struct {
        float degrees;
        char arrow;
    } cases[] = {{0, '^'}, {45, '/'}, {90, '>'}, {135, '\\'}, {180, 'v'}, {-135, '/'}, {-90, '<'}, {-45, '\\'}, {350, '^'}};
    for (const auto& c : cases) EXPECT_EQ(HeadingArrow(c.degrees * static_cast<float>(M_PI) / 180), c.arrow) << c.degrees;
}

// Throttle and brake are not symmetrical: w adds half a step up to 1, while s takes half off a
// forward throttle but goes from 0 straight to -1, from where one w returns to 0. Steering builds
// up by halves to either side, but the opposite key centres it at once, so "aad" gives 0 and not
// -0.5. A space clears both.
TEST(KeyboardDriver, TerminalKeysStepSettingsThatHoldUntilChanged) {
    const struct {
        const char* keys;
        float throttle, steer;
    } cases[] = {
        {"w", 0.5f, 0}, {"ww", 1, 0}, {"www", 1, 0}, {"wws", 0.5f, 0}, {"s", -1, 0}, {"sw", 0, 0},
        {"a", 0, -0.5f}, {"aaa", 0, -1}, {"aad", 0, 0}, {"dda", 0, 0}, {"wwd", 1, 0.5f}, {"wwdd ", 0, 0},
    };
    for (const auto& c : cases) {
        // Settings hold from key to key, so every case needs a new driver starting from zero.
        KeyboardDriver k;
        for (const char* p = c.keys; *p; ++p) k.Step(*p);
        EXPECT_FLOAT_EQ(k.throttle(), c.throttle) << c.keys;
        EXPECT_FLOAT_EQ(k.steer(), c.steer) << c.keys;
    }
}

// Both arrow forms give the same letters as the driving keys. Capitals become lower case, and
// carriage return and line feed each become a newline, so the pair counts as two keys. An arrow
// sequence ends at its letter: the p after one is a key of its own.
TEST(TerminalFront, DecodesArrowsInBothFormsAndTheLoneEscape) {
    const struct {
        const char* bytes;
        std::vector<int> keys;
    } cases[] = {
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {'w', 's', 'd', 'a'}},
        {"\x1bOA\x1bOB\x1bOC\x1bOD", {'w', 's', 'd', 'a'}},
        {"\x1b", {27}},
        {"W\r\n", {'w', '\n', '\n'}},
        {"\x1b[Ap", {'w', 'p'}},
    };
    // The failure message skips the first byte, which in most cases is the escape that a terminal
    // would act on instead of printing. Every case has at least one byte, so the pointer stays
    // within the string.
    for (const auto& c : cases) EXPECT_EQ(TerminalFront::Decode(c.bytes), c.keys) << c.bytes + 1;
}

}  // namespace
}  // namespace kh::app
