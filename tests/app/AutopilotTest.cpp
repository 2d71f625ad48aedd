#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "content/LevelData.h"
#include "support/RunCommand.h"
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

}  // namespace
