#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameOverRanges.h"
#include "content/LevelData.h"
#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;

nlohmann::json Play(const kh::test::TempDir& dir, const std::string& args) {
    auto r = RunKravenholt("play --autopilot --json " + args + " --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.out;
    return nlohmann::json::parse(r.out);
}

PlayerDataSerializeable Saved(const kh::test::TempDir& dir) {
    return DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
}

TEST(PlayCommand, TheAutopilotWinsLevelOneOnAFreshDataFolder) {
    kh::test::TempDir dir;
    auto j = Play(dir, "--level 1");
    EXPECT_EQ(j["result"], "won");
    EXPECT_EQ(j["ending"], "delivered");
    EXPECT_EQ(j["mode"], "level");
    EXPECT_EQ(j["level"], 1);
    EXPECT_EQ(j["flags"]["isPlayerWin"], true);
    EXPECT_EQ(j["flags"]["isGameOver"], true);
    EXPECT_EQ(j["flags"]["isGoodDown"], false);
    EXPECT_EQ(j["checkpoints"], 6);
    EXPECT_EQ(j["cargoDrops"], 0) << "the load was delivered";
    EXPECT_GE(j["reward"].get<int>(), 800);
    const auto p = Saved(dir);
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    EXPECT_EQ(p.PlayerGold, 500 + j["reward"].get<int>() + 10 * j["coins"].get<int>());
}

TEST(PlayCommand, TheAutopilotWinsEveryContentLevel) {
    const std::pair<const char*, const char*> scenes[] = {{kh::content::kOffroadLevels, "level"},
                                                          {kh::content::kSnowLevels, "mountain"},
                                                          {kh::content::kSummerLevels, "mountain"}};
    int played = 0;
    for (auto [file, mode] : scenes) {
        for (const auto& level : kh::content::LoadSceneDesign(file).levels) {
            kh::test::TempDir dir;
            auto j = Play(dir, std::string("--mode ") + mode + " --level " + std::to_string(level.number));
            EXPECT_EQ(j["result"], "won") << mode << " level " << level.number << ": " << j.dump();
            EXPECT_GT(j["pieces"]["loaded"].get<int>(), 0) << mode << " level " << level.number;
            EXPECT_EQ(j["pieces"]["delivered"], j["pieces"]["loaded"]) << mode << " level " << level.number << ": " << j.dump();
            if (level.isPickUpLevel) {
                EXPECT_EQ(j["pickedUp"], true) << mode << " level " << level.number;
            }
            ++played;
        }
    }
    EXPECT_GE(played, 7);
}

TEST(PlayCommand, BadArgumentsGetAMessageAndExitCodeTwo) {
    kh::test::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"--mode racing", "racing"},
        {"--level 9", "has no level 9"},
        {"--mode mountain --level 6", "has no level 6"},
        {"--truck 6", "no truck 6"},
        {"--truck 0 --level 1 --seed 2", ""},  // 0 means the profile's own choice: fine
    };
    for (auto [args, message] : cases) {
        auto r = RunKravenholt(std::string("play --autopilot --json ") + args + " --data-dir " + dir.path(), true);
        if (*message == 0) {
            EXPECT_EQ(r.exitCode, 0) << args;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
    }
}

TEST(PlayCommand, TheCrashDriverLosesOneRunInTheWaterAndOneByDroppingTheLoad) {
    const struct {
        const char* args;
        const char* ending;
        bool goodDown;
    } cases[] = {{"--level 2", "drove into water", false},
                 {"--level 4", "cargo dropped", true},
                 {"--mode free --max-seconds 120", "drove into water", false}};
    for (const auto& c : cases) {
        kh::test::TempDir dir;
        auto r = RunKravenholt(std::string("play --autopilot --crash --json ") + c.args + " --data-dir " + dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.out;
        auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["result"], "lost") << c.args;
        EXPECT_EQ(j["ending"], c.ending) << c.args;
        EXPECT_EQ(j["flags"]["isGoodDown"], c.goodDown) << c.args;
        EXPECT_EQ(j["reason"], "CRASHED!");
        const int reward = j["reward"];
        if (j["mode"] == "free")
            EXPECT_TRUE(reward >= 20 && reward <= 49) << reward;  // free drive pays a little even for a loss
        else
            EXPECT_EQ(reward, 0);
        EXPECT_EQ(Saved(dir).LastUnlockedLevel, 1);
    }
}

TEST(PlayCommand, TheAutopilotFinishesTheLapRaceAndDeliversAPickUp) {
    kh::test::TempDir dir;
    auto race = Play(dir, "--level 5");
    EXPECT_EQ(race["result"], "won");
    EXPECT_EQ(race["ending"], "race finished");
    EXPECT_EQ(race["laps"], 3) << "two laps and the crossing that ends the race";
    auto pickup = Play(dir, "--level 4");
    EXPECT_EQ(pickup["result"], "won");
    EXPECT_EQ(pickup["pickedUp"], true);
}

TEST(PlayCommand, RetryReplaysThroughTheGameOverScreen) {
    kh::test::TempDir dir;
    auto j = Play(dir, "--level 1 --retry 1");
    ASSERT_EQ(j["runs"].size(), 2u);
    for (auto& run : j["runs"]) EXPECT_EQ(run["result"], "won");
    const auto p = Saved(dir);
    // The first win opened level 2; the retry stepped the selection back, the second win of
    // the (now older) level 1 moved it up again and left the unlock alone.
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    EXPECT_EQ(p.currentSelectLevel, 2);
}

TEST(PlayCommand, TheHeadlessCampaignPaysWhatTheRewardRulesAllowForItsSeed) {
    for (int seed : {3, 11}) {
        kh::test::TempDir dir;
        auto j = Play(dir, "--campaign --seed " + std::to_string(seed));
        const auto& runs = j["runs"];
        const auto levels = kh::content::LoadSceneDesign(kh::content::kOffroadLevels).levels;
        ASSERT_EQ(runs.size(), levels.size()) << j.dump();
        int gold = 500, cash = 2000, xp = 0, level = 1;
        for (const auto& run : runs) {
            ASSERT_EQ(run["result"], "won") << run.dump();
            EXPECT_EQ(run["level"], level++) << "in order";
            const int reward = run["reward"];
            auto [low, high] = kh::test::WinRewardBounds(run["level"]);
            EXPECT_TRUE(reward >= low && reward <= high) << reward;
            const int c = run["cashAdded"], x = run["experienceAdded"];
            EXPECT_TRUE(c >= 500 && c <= 999) << c;
            EXPECT_TRUE(x >= 200 && x <= 299) << x;
            gold += reward + 10 * run["coins"].get<int>();
            cash += c;
            xp += x;
        }
        const auto p = Saved(dir);
        EXPECT_EQ(p.PlayerGold, gold);
        EXPECT_EQ(p.PlayerCash, cash);
        EXPECT_EQ(p.xpoints, xp);
        EXPECT_EQ(p.LastUnlockedLevel, static_cast<int>(levels.size()) + 1);
        EXPECT_EQ(p.currentSelectLevel, static_cast<int>(levels.size()) + 1);
    }
}

}  // namespace
