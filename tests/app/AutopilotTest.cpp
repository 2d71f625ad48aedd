#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "Autopilot.h"
#include "RunWatcher.h"
#include "content/LevelData.h"
#include "level/CrateController.h"
#include "level/FinishLineController.h"
#include "support/RunCommand.h"
#include "support/SceneRig.h"
#include "support/TempDir.h"

namespace {

// The crash driver loses every content level by a way the level offers (water, the race's
// crash zone, a cargo spill), never by running out the clock.
TEST(CrashDriver, LosesEveryContentLevelByWaterCrashZoneOrSpilledCargo) {
    const std::pair<const char*, const char*> scenes[] = {{kh::content::kOffroadLevels, "level"},
                                                          {kh::content::kSnowLevels, "mountain"},
                                                          {kh::content::kSummerLevels, "mountain"}};
    const std::set<std::string> ways{"drove into water", "crashed in the finish area", "cargo dropped"};
    for (auto [file, mode] : scenes)
        for (const auto& level : kh::content::LoadSceneDesign(file).levels) {
            kh::test::TempDir dir;
            const std::string args = std::string("--mode ") + mode + " --level " + std::to_string(level.number);
            auto r = kh::test::RunKravenholt("play --autopilot --crash --unlocked --json " + args + " --data-dir " + dir.path());
            ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.out;
            auto j = nlohmann::json::parse(r.out);
            EXPECT_EQ(j["result"], "lost") << args << ": " << j.dump();
            EXPECT_TRUE(ways.count(j["ending"].get<std::string>())) << args << ": " << j["ending"];
            EXPECT_EQ(j["flags"]["isTimeOver"], false) << args;
            EXPECT_GT(j["pieces"]["loaded"].get<int>(), 0) << args;
            EXPECT_EQ(j["pieces"]["delivered"], 0) << args << ": a lost run delivers nothing";
        }
}

// The crane's cut-scene holds the truck for seconds: the stuck guard must not reset it then.
TEST(Autopilot, TheStuckGuardLeavesAHeldTruckAlone) {
    kh::test::TempDir dir;
    auto r = kh::test::RunKravenholt("play --autopilot --unlocked --json --mode mountain --level 2 --data-dir " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["pickedUp"], true) << j.dump();
    EXPECT_EQ(j["resets"], 0) << j.dump();
}

// In free drive there is no course: the autopilot collects the coins until the time limit.
TEST(Autopilot, ToursTheFreeDriveCoinsUntilTheTimeLimit) {
    kh::test::TempDir dir;
    auto r = kh::test::RunKravenholt("play --autopilot --unlocked --json --mode free --max-seconds 90 --data-dir " + dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_GE(j["coins"].get<int>(), 4) << j.dump();
    EXPECT_EQ(j["resets"], 0) << j.dump();
    EXPECT_NEAR(j["gameSeconds"].get<double>(), 90, 1) << j.dump();
}

// A truck spawned anew in the middle of a run (the old one and its load gone) is the one the
// autopilot drives on and whose load the summary counts; so is a piece destroyed on the way.
TEST(HeadlessRun, ATruckSpawnedAnewMidRunIsDrivenOnAndItsLoadCounted) {
    kh::test::SceneRig rig;
    rig.LoadLevels({kh::test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    kh::app::RunWatcher watcher([](const std::string&) {});
    kh::app::Autopilot pilot;
    rig.PressStart();
    auto drive = [&](int frames) {
        for (int i = 0; i < frames && !watcher.Observe(); ++i) {
            pilot.Drive(0.02f);
            rig.engine.Step(0.02);
        }
    };
    drive(600);  // the countdown, then on along the course
    ASSERT_GT(watcher.Summary("level", 1, 1).checkpoints, 0) << "under way before the respawn";
    kh::GameObject* old = &rig.truck();
    for (auto* piece : kh::GameObject::FindObjectsOfType<CrateController>())
        kh::GameObject::Destroy(piece->gameObject());
    kh::GameObject::Destroy(*old);
    rig.engine.Step(0.02);
    TruckSpawnManager::instance->Spawn();
    ASSERT_NE(&rig.truck(), old);
    drive(100);  // the new load settles on the bed
    auto pieces = kh::GameObject::FindObjectsOfType<CrateController>();
    ASSERT_EQ(pieces.size(), 6u);
    kh::GameObject::Destroy(pieces[0]->gameObject());
    drive(3000);
    const auto s = watcher.Summary("level", 1, 1);
    EXPECT_TRUE(s.won) << s.ToJson().dump();
    EXPECT_EQ(s.piecesLoaded, 6) << s.ToJson().dump();
    EXPECT_EQ(s.piecesDelivered, 5) << s.ToJson().dump();
    EXPECT_EQ(s.ending, "delivered 5 of 6 pieces");
}

// A reloaded scene (the pause menu's retry) under the same driver: it follows the new
// scene's race path as it did the first one's.
TEST(Autopilot, FollowsTheRacePathOfAReloadedScene) {
    kh::test::SceneRig rig;
    const auto design = kh::content::LoadSceneDesign(kh::content::kOffroadLevels);
    kh::app::Autopilot pilot;
    for (int run = 0; run < 2; ++run) {
        rig.Load(design, GAME_MODES::LEVEL, 5);
        ASSERT_NE(FinishLineController::instance.get(), nullptr) << "a lap race";
        rig.PressStart();
        float travelled = 0;
        kh::Vector3 last = rig.truck().transform().position();
        for (int i = 0; i < 1000; ++i) {
            pilot.Drive(0.02f);
            rig.engine.Step(0.02);
            travelled += kh::Vector3::Distance(rig.truck().transform().position(), last);
            last = rig.truck().transform().position();
        }
        EXPECT_GT(travelled, 60) << "run " << run;
    }
}

}  // namespace
