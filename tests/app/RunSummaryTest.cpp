#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "Autopilot.h"
#include "RunWatcher.h"
#include "level/CrateController.h"
#include "support/SceneRig.h"

namespace {

// A won run names the pieces delivered out of the pieces loaded, and says when some were lost.
TEST(RunSummary, AWinNamesThePiecesDeliveredAndSaysWhenSomeWereLost) {
    const struct {
        int lost;
        const char* ending;
    } cases[] = {{0, "delivered"}, {2, "delivered 4 of 6 pieces"}, {6, "reached the finish, the load lost"}};
    for (const auto& c : cases) {
        kh::test::SceneRig rig;
        rig.LoadLevels({kh::test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        kh::app::RunWatcher watcher([](const std::string&) {});
        rig.PressStart();
        for (int i = 0; i < 100; ++i) {
            rig.engine.Step(0.02);
            watcher.Observe();
        }
        auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
        ASSERT_EQ(pieces.size(), 6u);
        // Lost on the way: gone from the truck (as a reset takes them) before the finish.
        for (int i = 0; i < c.lost; ++i) pieces[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
        rig.hud().GameComplete();
        for (int i = 0; i < 150 && !watcher.Observe(); ++i) rig.engine.Step(0.02);
        const auto s = watcher.Summary("level", 1, 1);
        EXPECT_TRUE(s.won) << c.lost;
        EXPECT_EQ(s.piecesLoaded, 6) << c.lost;
        EXPECT_EQ(s.piecesDelivered, 6 - c.lost) << c.lost;
        EXPECT_EQ(s.ending, c.ending) << c.lost;
    }
}

// A run over an 8 m hill: the summary's height range spans it and the metres climbed are the
// hill's, the way down and the springs adding nothing; a truck parked, then put back at its
// checkpoint (lifted and dropped), climbed nothing.
TEST(RunSummary, TheHeightRangeAndTheMetresClimbedOfARunOverAHill) {
    {
        kh::test::SceneRig rig;
        kh::content::SceneDesign design;
        design.scene = rig.sceneName;
        design.ranksList = {2, 3, 4, 5, 6};
        design.levels = {kh::test::StraightLevel(1)};  // x = 100, z from 0 to 180
        design.terrain.origin = {0, 0, -100};
        design.terrain.columns = 60;
        design.terrain.rows = 100;
        design.terrain.hills.push_back({{100, 0, 100}, {100, 0, 100}, 8, 70});  // grades up to 18%
        design.terrain.Raise();
        kh::content::Shape(design);
        rig.Load(design, GAME_MODES::LEVEL, 1);
        kh::app::RunWatcher watcher([](const std::string&) {});
        kh::app::Autopilot pilot;
        rig.PressStart();
        for (int i = 0; i < 6000 && !watcher.Observe(); ++i) {
            pilot.Drive(0.02f);
            rig.engine.Step(0.02);
        }
        const auto s = watcher.Summary("level", 1, 1);
        ASSERT_TRUE(s.won) << s.ToJson().dump();
        EXPECT_NEAR(s.highest - s.lowest, 8, 0.6) << s.ToJson().dump();
        EXPECT_NEAR(s.climbed, 8, 0.6) << s.ToJson().dump();
        EXPECT_DOUBLE_EQ(s.ToJson()["height"]["climbed"].get<double>(), std::round(double{s.climbed} * 10) / 10);
    }
    kh::test::SceneRig rig;
    rig.LoadLevels({kh::test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    kh::app::RunWatcher watcher([](const std::string&) {});
    rig.PressStart();
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            rig.engine.Step(0.02);
            watcher.Observe();
        }
    };
    run(300);  // the countdown, then parked
    TruckSpawnManager::instance->ResetCar();
    run(150);
    const auto s = watcher.Summary("level", 1, 1);
    EXPECT_GT(s.highest - s.lowest, 2) << "the truck was lifted to be put back";
    EXPECT_EQ(s.climbed, 0) << s.ToJson().dump();
}

}  // namespace
