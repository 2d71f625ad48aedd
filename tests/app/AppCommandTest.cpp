/*
 * Presses through the app's menus by widget name and checks the screens, the saved profile, the
 * event file and the exit code that come of it. With --json a screen is one line, which Where
 * turns into a short text, so a whole trip can be compared as a list of strings. The commands go
 * through RunKravenholt, except in the kill test, which forks and calls RunCli itself. Presses are
 * tried on a copy of the data folder first, which is how a wrong name can stop the command before
 * anything is shown or saved.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Cli.h"
#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;
using kh::test::JsonLines;
using nlohmann::json;

// Joins scene, menu, submenu, "exit" and layer in that order, as in "UIScene VEHICLE_MENU
// LOADING". The keys menu and subMenu must exist, though they may be null, because operator[] on a
// const json has no defined result for a missing key; exitDialog and layer may be left out.
std::string Where(const json& screen) {
    std::string w = screen["scene"].get<std::string>();
    auto add = [&w](const std::string& part) {
        w += ' ';
        w += part;
    };
    if (!screen["menu"].is_null()) add(screen["menu"].get<std::string>());
    if (!screen["subMenu"].is_null()) add(screen["subMenu"].get<std::string>());
    if (screen.value("exitDialog", false)) add("exit");
    if (screen.contains("layer")) add(screen["layer"].get<std::string>());
    return w;
}

// A missing file gives an empty string and not an error, so a file's text before and after a
// command can be compared even if it was not there yet.
std::string FileText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(AppCommand, TheRoadOfOneRunFromAFirstStartBackToTheLevelListAndOutThroughTheExitDialog) {
    kh::test::TempDir dir;
    // Offline: no ads, so the level list offers no video and only the connectivity event joins.
    auto r = RunKravenholt("app --json --autopilot --net offline --data-dir " + dir.path() +
                           " --press PlayButton,LevelCampaignButton,Level1,PlayButton,NextButton,BackButton,BackButton,back-key");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto lines = JsonLines(r.out);
    std::vector<std::string> road;
    const json* run = nullptr;
    const json* levelList = nullptr;
    for (const auto& l : lines) {
        if (l.contains("run")) {
            run = &l;
            road.push_back("run");
            continue;
        }
        road.push_back(Where(l));
        // The level list is on screen twice, before and after the run. The pointer is overwritten,
        // so the checks below see the second visit.
        if (Where(l) == "UIScene ENVIORNMENT_SELECTION") levelList = &l;
    }
    const std::string drive = "Offroad_Cargo_Environmnet_04";
    const std::vector<std::string> expected{"UIScene MAIN_MENU",
                                            "UIScene MODE_SELCT_MENU",
                                            "UIScene ENVIORNMENT_SELECTION",
                                            "UIScene VEHICLE_MENU",
                                            "UIScene VEHICLE_MENU LOADING",
                                            drive + " driving",
                                            drive + " start panel",
                                            "run",
                                            drive + " game over",
                                            drive + " loading",
                                            "UIScene ENVIORNMENT_SELECTION",
                                            "UIScene MAIN_MENU",
                                            "UIScene MAIN_MENU exit"};
    EXPECT_EQ(road, expected) << r.out;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ((*run)["run"]["result"], "won");
    ASSERT_NE(levelList, nullptr);
    // Back on the list after the run: level 1 open, level 2 current, the rest locked.
    const auto& levels = (*levelList)["levels"];
    ASSERT_EQ(levels.size(), 20u);
    EXPECT_EQ(levels[0]["state"], "open");
    EXPECT_EQ(levels[1]["state"], "current");
    EXPECT_EQ(levels[2]["state"], "locked");

    // What the menus and the game-over screen wrote.
    const auto p = DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    EXPECT_EQ(p.currentSelectLevel, 2);
    EXPECT_EQ(p.CurrentEnvironment, 1);
    EXPECT_EQ(p.CurrentSelectedVehicle, 1);
    const int reward = (*run)["run"]["reward"], coins = (*run)["run"]["coins"], cash = (*run)["run"]["cashAdded"];
    // A new profile starts with 500 gold and 2000 cash, and a coin from the run is worth 10 gold:
    // a reward of 300 with 4 coins would give 500 + 300 + 40 = 840.
    EXPECT_EQ(p.PlayerGold, 500 + reward + 10 * coins);
    EXPECT_EQ(p.PlayerCash, 2000 + cash);
    EXPECT_EQ(lines.back()["profile"]["gold"], p.PlayerGold);
    EXPECT_EQ((*levelList)["labels"]["GoldText"], std::to_string(p.PlayerGold));
    EXPECT_EQ((*levelList)["labels"]["CashText"], std::to_string(p.PlayerCash));

    // The whole file is compared, so an extra event, a repeated one or a different order fails
    // too. KH_VERSION is joined into the literal at compile time and is the parameter key of the
    // ad event.
    EXPECT_EQ(FileText(dir.file("analytics.jsonl")),
              "{\"event\":\"Ads_Analysis\",\"parameters\":{\"" KH_VERSION "\":\"Net_False\"}}\n"
              "{\"event\":\"MainMenuPlay\",\"parameters\":{}}\n"
              "{\"event\":\"SelectMode\",\"parameters\":{\"GameMode\":\"2\"}}\n"
              "{\"event\":\"level_start\",\"parameters\":{\"level_index\":\"1\"}}\n"
              "{\"event\":\"level_complete\",\"parameters\":{\"level_index\":\"1\"}}\n");
}

TEST(AppCommand, AnUnknownWidgetNameStopsWithTheScreensButtonsAndSavesNothing) {
    // Run without a profile and with one: in the first case no file may appear, in the second not
    // a byte may change.
    for (bool existing : {false, true}) {
        kh::test::TempDir dir;
        std::vector<std::uint8_t> before;
        std::string eventsBefore;
        if (existing) {
            ASSERT_EQ(RunKravenholt("app --data-dir " + dir.path()).exitCode, 0);  // a first start saves
            before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
            eventsBefore = FileText(dir.file("analytics.jsonl"));  // the start-up's ad events
        }
        // The first three presses are valid and the fourth is not, so the command must hold back
        // even what the good presses would have shown and written.
        auto r = RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton,LevelCampaignButton,Level1,Nowhere", true);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find("no button \"Nowhere\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("VEHICLE_MENU"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("its buttons: PreviousButton, NextButton, UpgradeButton, FreeCoinsButton, PlayButton, BackButton, HomeButton"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("=== UIScene"), std::string::npos) << "stops before it shows anything";
        EXPECT_EQ(FileText(dir.file("analytics.jsonl")), eventsBefore);
        if (existing)
            EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before);
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd")));
    }
}

TEST(AppCommand, ATapOnACoveredButtonLandsOnTheWidgetOverIt) {
    kh::test::TempDir dir;
    auto r = RunKravenholt("app --json --data-dir " + dir.path() + " --press PlayButton,FreeDriveButton");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto lines = JsonLines(r.out);
    ASSERT_FALSE(lines.empty());
    // The screen stays the same and the info text appears, so the tap was taken by the covering
    // widget and not by the button asked for.
    EXPECT_EQ(Where(lines.back()), "UIScene MODE_SELCT_MENU") << "free drive stays locked";
    EXPECT_TRUE(lines.back()["labels"].contains("EndlessModeInfo/InfoText")) << lines.back().dump();
}

TEST(AppCommand, BadOptionsGetAMessageAndExitCodeTwoAndSaveNothing) {
    kh::test::TempDir dir;
    // The seed limit is 2^64 - 1, so the case ending in 616 is the first number too large. 1e400
    // is beyond a double, whose largest value is about 1.8e308, and must be refused instead of
    // passing as infinity. Some messages are cut short, since the check looks for a part of the
    // output.
    const std::pair<const char*, const char*> cases[] = {
        {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, not -1"},
        {"--seed 1e400", "--seed: expected a whole number"},
        {"--seed 18446744073709551616", "--seed: expected a whole number"},
        {"--max-seconds -1", "--max-seconds: expected a finite number of seconds above 0, not -1"},
        {"--max-seconds nan", "--max-seconds: expected a finite number"},
        {"--max-seconds inf", "--max-seconds: expected a finite number"},
        {"--max-seconds 1e400", "--max-seconds: expected a finite number"},
        {"--press PlayButton,,BackButton", "--press: an empty name in \"PlayButton,,BackButton\""},
        {"--press ,PlayButton", "--press: an empty name"},
        {"--press PlayButton,", "--press: an empty name"},
    };
    for (auto [args, message] : cases) {
        const auto r = RunKravenholt("app --autopilot --data-dir " + dir.path() + " " + args, true);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
        EXPECT_NE(r.out.find(message), std::string::npos) << args << "\n" << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd"))) << args << ": nothing saved";
    }
}

// The presses are first tried in a sandbox under the temporary folder. It goes at the end, and
// the sandboxes of runs that were killed (their lock free) go at the next run; a copy that
// cannot be made says why.
TEST(AppCommand, TheTrialsSandboxesAreSweptAndAFailedCopyIsNamed) {
    kh::test::TempDir tmp, dir;
    // Both folders exist before TMPDIR changes, so the data folder does not end up inside the one
    // that names() lists.
    ASSERT_EQ(setenv("TMPDIR", tmp.path().c_str(), 1), 0);
    namespace fs = std::filesystem;
    const auto sandbox = [&](const std::string& name, bool lockFile) {
        fs::create_directory(tmp.file(name));
        std::ofstream(tmp.file(name + "/GameState.Gd")) << "x";
        if (lockFile) std::ofstream(tmp.file(name + "/sandbox.lock"));
    };
    sandbox("kravenholt-app-killed", true);
    sandbox("kravenholt-app-running", true);
    sandbox("kravenholt-app-just-made", false);
    sandbox("kravenholt-app-of-an-older-build", false);
    // Without a lock file the age decides: two hours old is swept, just made is kept, since a run
    // may have created the folder and not yet its lock.
    fs::last_write_time(tmp.file("kravenholt-app-of-an-older-build"),
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    // Has a free lock like the killed one but not the kravenholt-app- prefix, so the sweep must
    // leave it alone.
    sandbox("someone-else", true);
    const int running = ::open(tmp.file("kravenholt-app-running/sandbox.lock").c_str(), O_RDONLY | O_CLOEXEC);
    // The lock belongs to the open descriptor and lasts until the close at the end. O_CLOEXEC
    // keeps that descriptor out of programs started from here, which would otherwise share the
    // lock.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    const auto names = [&] {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(tmp.path())) out.insert(e.path().filename().string());
        return out;
    };
    const std::set<std::string> kept{"kravenholt-app-running", "kravenholt-app-just-made", "someone-else"};

    const auto r = RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The set is compared whole, so the run's own sandbox must be gone as well as the abandoned
    // ones.
    EXPECT_EQ(names(), kept);

    fs::remove(dir.file("Promodata.Gd"));
    // A folder in the place of a file makes the copy fail for root too, where taking away the read
    // permission would not.
    fs::create_directory(dir.file("Promodata.Gd"));
    const auto copy = RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton");
    EXPECT_EQ(copy.exitCode, 1);
    EXPECT_EQ(copy.out, "");
    EXPECT_EQ(copy.err,
              "kravenholt app: the presses are tried on a copy of the data folder first, and it cannot be "
              "made: cannot read " +
                  dir.file("Promodata.Gd") + ": not a regular file\n");
    EXPECT_EQ(names(), kept) << "the failed one is gone too";
    ::close(running);
    unsetenv("TMPDIR");
}

// What the printout showed is on disk once it is shown: a kill right after the run's summary
// loses nothing of the run, even on a disk so slow that each save is still under way then.
TEST(AppCommand, AKillRightAfterTheRunIsPrintedLosesNothingItShowed) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* key;  // of the run's summary in its JSON line; empty: the line is the summary
    } commands[] = {
        {"app", {"app", "--press", "PlayButton,LevelCampaignButton,Level1,PlayButton"}, "run"},
        {"play", {"play"}, ""},
    };
    for (const auto& c : commands) {
        kh::test::TempDir dir;
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        // The command runs inside a forked copy of this process, since the write delay is injected
        // by a call and could not reach a separately started program.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line seen when printed, as on a terminal
            kh::InjectWriteDelay(std::chrono::milliseconds(400));
            std::vector<std::string> args{"kravenholt"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            for (const char* a : {"--json", "--autopilot", "--net", "offline", "--data-dir"}) args.emplace_back(a);
            args.push_back(dir.path());
            // argv holds pointers into the strings of args, so args must not change after this
            // point. The closing null is not part of the count passed to RunCli.
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int code = kh::app::RunCli(static_cast<int>(args.size()), argv.data());
            // _exit flushes no stdio buffers, so stdout is flushed by hand. Leaving that way keeps
            // the child from returning into the test runner and from running the exit handlers it
            // inherited.
            std::fflush(stdout);
            ::_exit(code);
        }
        ::close(out[1]);
        // The parent's write end is closed by now, so getline reports the end of the pipe once the
        // child is gone, instead of waiting forever on a command that printed no run.
        std::FILE* lines = ::fdopen(out[0], "r");
        ASSERT_NE(lines, nullptr);
        nlohmann::json run;
        char* line = nullptr;
        std::size_t size = 0;
        while (::getline(&line, &size, lines) > 0) {
            auto j = nlohmann::json::parse(line);
            // app prints the summary under "run"; play prints it as the line itself, known by its
            // "result". Other lines are passed over, and the kill follows directly on the first
            // match.
            if (*c.key ? !j.contains(c.key) : !j.contains("result")) continue;
            ::kill(child, SIGKILL);
            run = *c.key ? j[c.key] : j;
            break;
        }
        std::free(line);
        std::fclose(lines);
        // Waiting for the child before the folder is read makes sure that it writes nothing more,
        // and leaves no zombie.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(run.is_null()) << c.name << ": the run was printed (status " << status << ")";
        ASSERT_EQ(run["result"], "won") << c.name;
        ASSERT_TRUE(std::filesystem::exists(dir.file("GameState.Gd"))) << c.name << ": not even the first run's profile is on disk";
        const auto p = DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
        EXPECT_EQ(p.LastUnlockedLevel, 2) << c.name;
        EXPECT_EQ(p.PlayerGold, 500 + run["reward"].get<int>() + 10 * run["coins"].get<int>()) << c.name;
        EXPECT_EQ(p.PlayerCash, 2000 + run["cashAdded"].get<int>()) << c.name;
    }
}

// The test builds' unlocks are in the menus only where the "test_unlocks" setting is "on" (any
// other value, "true" too, is off); without it a press on one is a press on no button.
TEST(AppCommand, TheTestUnlocksAreInTheMenusOnlyWhereTheSettingAsksForThem) {
    const std::vector<std::string> unlocks{"UnlockAllLevelsButton", "UnlockAllButton", "TestUnlockButton"};
    for (const std::string setting : {"", "off", "true", "on"}) {
        kh::test::TempDir dir;
        // For the empty case no settings file is written at all, which tests the default.
        if (!setting.empty()) std::ofstream(dir.file("settings.json")) << json{{"test_unlocks", setting}}.dump();
        auto r = RunKravenholt("app --json --data-dir " + dir.path() + " --press PlayButton");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::vector<std::string> seen;
        for (const auto& l : JsonLines(r.out))
            for (const auto& b : l["buttons"])
                if (std::find(unlocks.begin(), unlocks.end(), b) != unlocks.end()) seen.push_back(b);
        // For "on" the comparison also demands the three buttons in this order and once each
        // across the printed screens.
        EXPECT_EQ(seen, setting == "on" ? unlocks : std::vector<std::string>{}) << "setting \"" << setting << "\"";
    }
    kh::test::TempDir dir;
    // A new folder without settings.json, so the button is missing and the command ends before a
    // save.
    auto r = RunKravenholt("app --data-dir " + dir.path() + " --press UnlockAllLevelsButton", true);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("no button \"UnlockAllLevelsButton\""), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd")));
}

}  // namespace

// An opened address is printed escaped, in text and in JSON: a direction override in it (here
// from a setting) would turn the rest of the line round on the player's terminal.
TEST(AppCommand, AnOpenedAddressIsPrintedWithItsDirectionMarksEscaped) {
    kh::test::TempDir dir;
    // The UTF-8 bytes of U+202E, the right-to-left override.
    const std::string rlo = "\xe2\x80\xae";
    setenv("KRAVENHOLT_VIDEO_CHANNEL_URL", ("https://example.com/" + rlo + "4pm.exe").c_str(), 1);
    const auto text = RunKravenholt("app --net offline --data-dir " + dir.path() + " --press YoutubeButton");
    const auto js = RunKravenholt("app --json --net offline --data-dir " + dir.path() + " --press YoutubeButton");
    // Unset before the first ASSERT, since a failed one returns at once and would leave the
    // address to later tests.
    unsetenv("KRAVENHOLT_VIDEO_CHANNEL_URL");
    ASSERT_EQ(text.exitCode, 0) << text.out;
    ASSERT_EQ(js.exitCode, 0) << js.out;
    EXPECT_NE(text.out.find("  opens https://example.com/\\u{202e}4pm.exe\n"), std::string::npos) << text.out;
    EXPECT_NE(js.out.find(R"({"opened":"https://example.com/\u202e4pm.exe"})"), std::string::npos) << js.out;
    // Finding the escape is not enough, as the raw bytes could still be printed elsewhere in the
    // output.
    EXPECT_EQ(text.out.find(rlo), std::string::npos);
    EXPECT_EQ(js.out.find(rlo), std::string::npos);
}
