/*
 * Runs the `kravenholt` command against a fresh temporary data folder per test and checks what it
 * prints, its exit code and the files it leaves there. An autopilot run goes through Play, which
 * hands back the parsed JSON summary; Saved and LevelStarts then read the profile and the
 * analytics events from the same folder, so they are called after the run they check. The tests
 * compare the two sides with each other, for example the reward in the summary with the gold in
 * the profile. Exit codes carry meaning throughout: 0 for a run that came to its end, won or lost,
 * 1 for one that could not be played or finished, 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "GameOverRanges.h"
#include "content/LevelData.h"
#include "platform/FileIO.h"
#include "promo/PromoFormat.h"
#include "state/ProfileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;
using kh::test::RunKravenholtFed;

// The exit code is checked with EXPECT because gtest's ASSERT macros need a void function. After a
// failed run the parse is therefore still tried, and it throws if the output is not JSON; the
// message printed by the EXPECT then shows what the command said.
nlohmann::json Play(const kh::test::TempDir& dir, const std::string& args) {
    auto r = RunKravenholt("play --autopilot --json " + args + " --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.out;
    return nlohmann::json::parse(r.out);
}

// Decodes the profile as it is on disk at this moment, reading with a cap of 1 << 20 = 1048576
// bytes. A copy taken before a run does not follow later saves, so call it again after each run of
// interest.
PlayerDataSerializeable Saved(const kh::test::TempDir& dir) {
    return DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
}

// The level-start events in analytics.jsonl, as "name index".
std::vector<std::string> LevelStarts(const kh::test::TempDir& dir) {
    // Names come out in file order, which lets callers compare the whole sequence. A missing
    // analytics file gives an empty list, which then differs from the expected starts instead of
    // throwing.
    std::vector<std::string> out;
    std::ifstream in(dir.file("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        auto e = nlohmann::json::parse(line);
        const std::string name = e["event"];
        // The prefix matches both `level_start` and `level_start_m`, so offroad and mountain
        // starts land in one list. An event without a level_index becomes "level_start ?" and
        // fails the comparison visibly.
        if (name.starts_with("level_start"))
            out.push_back(name + " " + e["parameters"].value("level_index", std::string("?")));
    }
    return out;
}

using Starts = std::vector<std::string>;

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
    // 800 is the lower end of WinRewardBounds(1); the upper end is checked in the campaign test.
    EXPECT_GE(j["reward"].get<int>(), 800);
    const auto p = Saved(dir);
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    // A new profile holds 500 gold, and a run adds its reward plus 10 per coin. With a reward of
    // 850 and 3 coins the profile must hold 500 + 850 + 30 = 1380.
    EXPECT_EQ(p.PlayerGold, 500 + j["reward"].get<int>() + 10 * j["coins"].get<int>());
    EXPECT_EQ(LevelStarts(dir), Starts{"level_start 1"}) << "as the level list sends it";
    // The promo owner lives in every app run, so its first run writes the promo file.
    const auto promo = DecodePromo(kh::ReadFileCapped(dir.file("Promodata.Gd"), 1 << 20));
    // An ASSERT, because the next line reads element 2, which would be out of range in a shorter
    // list.
    ASSERT_EQ(promo.PromoListList.size(), 3u);
    EXPECT_EQ(promo.PromoListList[2].Id, 3);
}

TEST(PlayCommand, TheAutopilotWinsEveryContentLevel) {
    const std::pair<const char*, const char*> scenes[] = {{kh::content::kOffroadLevels, "level"},
                                                          {kh::content::kSnowLevels, "mountain"},
                                                          {kh::content::kSummerLevels, "mountain"}};
    // Counts the runs so that the test cannot pass on empty designer files, where the loops would
    // check nothing.
    int played = 0;
    for (auto [file, mode] : scenes) {
        for (const auto& level : kh::content::LoadSceneDesign(file).levels) {
            kh::test::TempDir dir;
            const std::string number = std::to_string(level.number);
            // A new folder per level keeps the runs independent, and --unlocked is needed because
            // a fresh profile has only level 1 open.
            auto j = Play(dir, std::string("--unlocked --mode ") + mode + " --level " + number);
            EXPECT_EQ(j["result"], "won") << mode << " level " << level.number << ": " << j.dump();
            EXPECT_GT(j["pieces"]["loaded"].get<int>(), 0) << mode << " level " << level.number;
            EXPECT_EQ(j["pieces"]["delivered"], j["pieces"]["loaded"]) << mode << " level " << level.number << ": " << j.dump();
            // The first letter of the mode is enough to choose the event name, as the table holds
            // only "level" and "mountain". The list must equal a single start, so a second start
            // event in one run fails too.
            EXPECT_EQ(LevelStarts(dir), Starts{(*mode == 'm' ? "level_start_m " : "level_start ") + number});
            // Over the hills: a mountain run climbs or descends 40 m and more, an offroad run 8 m.
            const double span = j["height"]["highest"].get<double>() - j["height"]["lowest"].get<double>();
            EXPECT_GE(span, *mode == 'm' ? 40 : 8) << mode << " level " << level.number << ": " << j["height"].dump();
            // Only the presence of a pick-up is checked here; PlayCampaign also checks that levels
            // without one report none.
            if (level.isPickUpLevel) {
                EXPECT_EQ(j["pickedUp"], true) << mode << " level " << level.number;
            }
            ++played;
        }
    }
    EXPECT_GE(played, 7);
}

TEST(PlayCommand, BadArgumentsLockedChoicesAndBadValuesGetAMessageAndExitCodeTwoAndSaveNothing) {
    kh::test::TempDir dir;
    // `save show` writes the profile, which must exist before its bytes are read as the reference
    // for the rows below.
    ASSERT_EQ(RunKravenholt("save show --data-dir " + dir.path()).exitCode, 0);  // a first-run profile
    const auto before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
    // Each row pairs arguments with a piece of the expected message, and an empty message means
    // that the run must succeed. That row has to stay last: a won run changes the profile, and
    // later rows would then differ from `before`. The seed limit is tested on both sides,
    // 18446744073709551615 being the largest unsigned 64-bit number and the rejected value one
    // more.
    const std::pair<const char*, const char*> cases[] = {
        {"--autopilot --mode racing", "racing"},
        {"--autopilot --level 21", "has no level 21"},
        {"--autopilot --mode mountain --level 21", "has no level 21"},
        {"--autopilot --truck 6", "no truck 6"},
        {"--autopilot --truck 2", "truck 2 is locked"},
        {"--autopilot --level 2", "level 2 of the level mode is locked: levels 1 to 1 are open"},
        {"--autopilot --mode mountain --level 2", "level 2 of the mountain mode is locked"},
        {"--autopilot --max-seconds nan", "--max-seconds: expected a finite number of seconds above 0, not nan"},
        {"--autopilot --max-seconds inf", "--max-seconds: expected a finite"},
        {"--autopilot --max-seconds -5", "--max-seconds: expected a finite"},
        {"--autopilot --max-seconds 0", "--max-seconds: expected a finite"},
        {"--autopilot --retry -3", "--retry: expected a whole number of 0 or more, not -3"},
        {"--autopilot --seed 18446744073709551616", "--seed: expected a whole number from 0 to 18446744073709551615"},
        {"--autopilot --seed -1", "--seed: expected a whole number"},
        {"--crash", "--crash requires --autopilot"},
        {"--autopilot --truck 0", "--truck: expected a whole number of 1 or more, not 0"},  // trucks count from 1
        {"--autopilot --truck 1 --level 1 --seed 18446744073709551615", ""},                // the top seed: fine
    };
    for (auto [args, message] : cases) {
        // The `true` makes the error text appear in r.out, where the message is searched.
        auto r = RunKravenholt(std::string("play --json ") + args + " --data-dir " + dir.path(), true);
        if (*message == 0) {
            EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
        EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before) << args << ": nothing saved";
    }
}

// Values the game cannot use, in a file the phone or an older build wrote: the file still
// loads and the app runs on it; `play` runs too where it can, and otherwise says that the file
// is the cause (exit 1), not the arguments (exit 2).
TEST(PlayCommand, AProfileWithValuesOutOfRangeLoadsAndPlayNamesTheFileWhenItCannotPlay) {
    // Each row breaks one field of a good profile. `playExit` is the exit code expected of `play`,
    // and `said` is text its output must contain: the complaint for exit 1, the word "won" for
    // exit 0. The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    const struct {
        const char* name;
        void (*set)(PlayerDataSerializeable&);
        int playExit;
        const char* said;
    } cases[] = {
        {"CurrentSelectedVehicle=99", [](PlayerDataSerializeable& p) { p.CurrentSelectedVehicle = 99; }, 1,
         "selects truck 99 (CurrentSelectedVehicle), but its trucks are 1 to 5"},
        {"LastUnlockedLevel=-5", [](PlayerDataSerializeable& p) { p.LastUnlockedLevel = -5; }, 1,
         "holds LastUnlockedLevel=-5, below 1, so no level of the level mode is open"},
        {"CurrentEnvironment=0", [](PlayerDataSerializeable& p) { p.CurrentEnvironment = 0; }, 0, "won"},
        {"SensivityValue=-1", [](PlayerDataSerializeable& p) { p.SensivityValue = -1; }, 0, "won"},
    };
    for (const auto& c : cases) {
        kh::test::TempDir dir;
        ASSERT_EQ(RunKravenholt("save show --data-dir " + dir.path()).exitCode, 0);
        // Changing the decoded profile and encoding it again gives a well-formed file in which
        // only the one value is out of range, so the test reaches the handling of values rather
        // than that of damaged files.
        auto p = Saved(dir);
        c.set(p);
        kh::WriteFileAtomic(dir.file("GameState.Gd"), EncodeProfile(p, "Assembly-CSharp"));
        const auto app =
            RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton,LevelCampaignButton,Level1", true);
        // The app runs first on the same file that `play` reads next. For the rows with exit 1 the
        // bad value must therefore survive the app run, since `play` still has to name it.
        EXPECT_EQ(app.exitCode, 0) << c.name << "\n" << app.out;
        const auto play = RunKravenholt("play --autopilot --data-dir " + dir.path(), true);
        EXPECT_EQ(play.exitCode, c.playExit) << c.name << "\n" << play.out;
        EXPECT_NE(play.out.find(c.said), std::string::npos) << c.name << "\n" << play.out;
        if (c.playExit != 0) {
            EXPECT_NE(play.out.find("the profile " + dir.file("GameState.Gd")), std::string::npos) << c.name << "\n"
                                                                                                   << play.out;
        }
        // A file with "unreadable" in its name is taken as the sign that the profile did not load.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos)
                << c.name << ": the file loads";
    }
}

TEST(PlayCommand, TheUnlockedOptionDrivesALockedTruckWithoutSavingItAsTheSelection) {
    kh::test::TempDir dir;
    auto j = Play(dir, "--unlocked --truck 3 --level 2");
    EXPECT_EQ(j["truck"], 3) << "the truck the scene spawned";
    EXPECT_EQ(j["level"], 2);
    const auto p = Saved(dir);
    EXPECT_EQ(p.CurrentSelectedVehicle, 1) << "the profile keeps its own truck";
    // Trucks count from 1 and the list from 0, so index 2 is truck 3.
    EXPECT_TRUE(p.CarsList.at(2).isLocked) << "nothing was bought";
}

TEST(PlayCommand, TheDevelopmentLogStaysOutOfThePrintoutUnlessAskedFor) {
    kh::test::TempDir dir;
    auto plain = RunKravenholt("play --autopilot --level 1 --data-dir " + dir.path());
    // Standard output and standard error are kept apart in this test, without the `true` argument
    // used elsewhere, because it is about which of the two a line goes to.
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("summary: level mode, level 1: won"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("log:"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.err, "");
    // The second run loads the saved profile, which the game logs; --log puts it on stderr.
    auto logged = RunKravenholt("play --autopilot --json --log --level 1 --data-dir " + dir.path());
    ASSERT_EQ(logged.exitCode, 0) << logged.err;
    // The whole of standard output is parsed, so a single log line mixed into it would make the
    // parse throw.
    EXPECT_EQ(nlohmann::json::parse(logged.out)["result"], "won") << "the JSON stays clean";
    EXPECT_NE(logged.err.find("log: Path " + dir.file("GameState.Gd") + "\n"), std::string::npos) << logged.err;
}

TEST(PlayCommand, InteractivePlayStopsAtTheEndOfItsInputAndAtTheTimeLimitWhilePaused) {
    kh::test::TempDir dir;
    // P pauses, then the pipe ends: the run stops there instead of waiting out the pause.
    auto ended = RunKravenholt("play --level 1 --max-seconds 120 --data-dir " + dir.path(), false, "p");
    EXPECT_EQ(ended.exitCode, 1) << "the run did not come to its end\n" << ended.out;
    EXPECT_NE(ended.out.find("PAUSED"), std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("end of input: the run stops"), std::string::npos) << ended.out;
    EXPECT_NE(ended.out.find("level 1: unfinished"), std::string::npos) << ended.out;
    // Paused with the input still open: the time limit ends the run.
    auto paused = RunKravenholtFed("play --level 1 --max-seconds 1 --data-dir " + dir.path(), "(printf p; sleep 4)");
    // The feeding shell keeps the pipe open for 4 s after the "p", well past the limit of 1 s. The
    // limit is thus reached before the input ends, which the last check confirms by the absence of
    // "end of input".
    EXPECT_EQ(paused.exitCode, 1) << paused.out;
    EXPECT_NE(paused.out.find("PAUSED"), std::string::npos) << paused.out;
    EXPECT_NE(paused.out.find("gave up after 1 s of play"), std::string::npos) << paused.out;
    EXPECT_EQ(paused.out.find("end of input"), std::string::npos) << paused.out;
}

TEST(PlayCommand, TheCrashDriverLosesOneRunInTheWaterAndOneByDroppingTheLoad) {
    const struct {
        const char* args;
        const char* ending;
        bool goodDown;
    } cases[] = {{"--unlocked --level 2", "drove into water", false},
                 {"--unlocked --level 4", "cargo dropped", true},
                 {"--mode free --max-seconds 120", "drove into water", false}};
    // The free drive row sets a time limit of its own, as that mode has no course to finish, and
    // still has to end in the water before it.
    for (const auto& c : cases) {
        kh::test::TempDir dir;
        auto r = RunKravenholt(std::string("play --autopilot --crash --json ") + c.args + " --data-dir " + dir.path());
        // A lost run exits with 0 like a won one, since it came to its end; the loss shows only in
        // the summary.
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
        // --unlocked lets the run play level 2 or 4 but is not written to the profile, and a loss
        // opens nothing, so the value stays at that of a fresh profile.
        EXPECT_EQ(Saved(dir).LastUnlockedLevel, 1);
    }
}

TEST(PlayCommand, TheAutopilotFinishesTheLapRaceAndDeliversAPickUp) {
    kh::test::TempDir dir;
    auto race = Play(dir, "--unlocked --level 5");
    EXPECT_EQ(race["result"], "won");
    EXPECT_EQ(race["ending"], "race finished");
    EXPECT_EQ(race["laps"], 3) << "two laps and the crossing that ends the race";
    // Uses the folder of the race before it, so this run starts from a saved profile and not a
    // fresh one.
    auto pickup = Play(dir, "--unlocked --level 4");
    EXPECT_EQ(pickup["result"], "won");
    EXPECT_EQ(pickup["pickedUp"], true);
}

TEST(PlayCommand, RetryReplaysThroughTheGameOverScreen) {
    kh::test::TempDir dir;
    auto j = Play(dir, "--level 1 --retry 1");
    // With --retry the summary holds one entry per run under "runs": the first run and one retry
    // make 2.
    ASSERT_EQ(j["runs"].size(), 2u);
    for (auto& run : j["runs"]) EXPECT_EQ(run["result"], "won");
    const auto p = Saved(dir);
    // The first win opened level 2; the retry stepped the selection back, the second win of
    // the (now older) level 1 moved it up again and left the unlock alone.
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    EXPECT_EQ(p.currentSelectLevel, 2);
    // The command starts the first run as the level list does; the game-over screen's retry
    // sends its own.
    EXPECT_EQ(LevelStarts(dir), (Starts{"level_start 1", "level_start 1"}));
}

// What a campaign's runs paid, added up, and the level starts it sent.
struct Paid {
    // Serves as the expected balance: the caller fills in what a new profile holds, PlayCampaign
    // adds each run's pay, and the totals can then be compared directly with the saved profile.
    int gold = 0, cash = 0, xp = 0;
    Starts starts;
};

// Plays a whole campaign through the game-over screen's next level into `dir` and checks each
// run against the reward rules; `isPickUp(n)` says whether level n has a pick-up.
void PlayCampaign(const kh::test::TempDir& dir, const std::string& mode, int seed, const std::function<bool(int)>& isPickUp,
                  Paid& paid) {
    // One process plays all the levels, so the seed covers the whole campaign.
    auto j = Play(dir, "--campaign --mode " + mode + " --seed " + std::to_string(seed));
    const auto& runs = j["runs"];
    // A failed ASSERT leaves only this function, not the calling test. The test goes on with
    // `paid` filled up to that point, so its later comparisons are likely to fail as well.
    ASSERT_EQ(runs.size(), 20u) << mode << ": " << j.dump();
    int level = 1;
    for (const auto& run : runs) {
        ASSERT_EQ(run["result"], "won") << mode << ": " << run.dump();
        EXPECT_EQ(run["pieces"]["delivered"], run["pieces"]["loaded"]) << mode << ": " << run.dump();
        paid.starts.push_back((mode == "mountain" ? "level_start_m " : "level_start ") + std::to_string(level));
        // A pick-up is reported only where the level has one, not on the level after it.
        EXPECT_EQ(run["pickedUp"], isPickUp(level)) << mode << ": " << run.dump();
        // `level` is the number expected for this run and moves on only here. The start event and
        // the pick-up check above need the old value, so they must stay before this line.
        EXPECT_EQ(run["level"], level++) << "in order";
        const int reward = run["reward"];
        // The bounds follow the level number and are the same for both modes: level 5 must pay
        // 2200 to 2499, level 13 and up 15000 to 19999.
        auto [low, high] = kh::test::WinRewardBounds(run["level"]);
        EXPECT_TRUE(reward >= low && reward <= high) << mode << ": " << reward;
        const int c = run["cashAdded"], x = run["experienceAdded"];
        EXPECT_TRUE(c >= 500 && c <= 999) << c;
        EXPECT_TRUE(x >= 200 && x <= 299) << x;
        // Coins found on the way pay 10 gold each on top of the reward: 2300 with 4 coins adds
        // 2340. Cash and experience are separate balances and take nothing from coins.
        paid.gold += reward + 10 * run["coins"].get<int>();
        paid.cash += c;
        paid.xp += x;
    }
}

// Both campaigns, one after the other on one profile, as a player would play them.
TEST(PlayCommand, BothWholeCampaignsPayWhatTheRewardRulesAllowForTheirSeeds) {
    namespace c = kh::content;
    const auto offroad = c::LoadSceneDesign(c::kOffroadLevels);
    const auto snow = c::LoadSceneDesign(c::kSnowLevels), summer = c::LoadSceneDesign(c::kSummerLevels);
    kh::test::TempDir dir;
    // A new profile starts with 500 gold, 2000 cash and no experience. The same object goes
    // through both campaigns, just as the profile does.
    Paid paid{500, 2000, 0, {}};
    // The result of Find is used directly, so the offroad file must hold every level from 1 to 20.
    PlayCampaign(dir, "level", 3, [&](int n) { return offroad.Find(n)->isPickUpLevel; }, paid);
    PlayCampaign(dir, "mountain", 11, [&](int n) {
        // The mountain levels are split over two files. A number that the snow file lacks is
        // looked up in the summer file, and one of the two must have it.
        const auto* l = snow.Find(n) ? snow.Find(n) : summer.Find(n);
        return l->isPickUpLevel;
    }, paid);
    // Read only after both campaigns, so one set of totals covers all 40 runs. This also shows
    // that the second campaign adds to the balances of the first instead of starting anew.
    const auto p = Saved(dir);
    EXPECT_EQ(p.PlayerGold, paid.gold);
    EXPECT_EQ(p.PlayerCash, paid.cash);
    EXPECT_EQ(p.xpoints, paid.xp);
    // The last win opens a level past the end; the selection stays on the last level.
    EXPECT_EQ(p.LastUnlockedLevel, 21);
    // Level 20 is the last one, so the unlock stands one above the selection, at 20 + 1 = 21. Each
    // mode keeps its own pair of values, and the mountain campaign must leave the offroad pair as
    // it was.
    EXPECT_EQ(p.currentSelectLevel, 20);
    EXPECT_EQ(p.LastUnlockedMountainLevel, 21);
    EXPECT_EQ(p.currentSelectMountainLevel, 20);
    EXPECT_EQ(LevelStarts(dir), paid.starts) << "one per level, as picked from the level list after each win";
}

}  // namespace
