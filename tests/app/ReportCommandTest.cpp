// `kravenholt report` run as a command: its arguments, and what its numbers are worth: equal to
// the same runs played one by one with `play`, moved by a change of the designer data, the same
// for the same seeds however many processes played them, and kept across a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace kh::test {
namespace {

namespace fs = std::filesystem;

std::string Get(const std::string& path) {
    std::ostringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

std::vector<nlohmann::json> Results(const std::string& dir) { return JsonLines(Get(dir + "/results.jsonl")); }

CommandResult Report(const std::string& out, const std::string& args, const std::string& content = "") {
    return RunKravenholt((content.empty() ? "" : "--content-dir '" + content + "' ") + "report --out '" + out + "' " +
                         args);
}

TEST(ReportCommand, BadArgumentsAndAnUnwritableFolderStopBeforeAnyRun) {
    TempDir dir;
    const std::string out = dir.file("report");
    std::ofstream(dir.file("a-file")) << "not a folder\n";
    struct Case {
        std::string args;
        int code;
        std::string says;
    };
    const std::vector<Case> cases{
        {"--out '" + out + "' --campaigns 0", 2, "--campaigns"},
        {"--out '" + out + "' --jobs 0", 2, "--jobs"},
        {"--out '" + out + "' --skill pro", 2, "unknown skill \"pro\""},
        {"--out '" + out + "' --skill novice,", 2, "unknown skill \"\""},
        {"--out '" + out + "' --skill novice,expert,novice", 2, "names novice twice"},
        {"--out '" + out + "' --levels 21", 2, "--levels"},
        {"--out '" + out + "' --seed -1", 2, "--seed"},
        {"--campaigns 1", 2, "--out"},
        {"--out '" + dir.file("a-file") + "/report' --campaigns 1", 1, "cannot make the report folder"},
    };
    for (const Case& c : cases) {
        const CommandResult r = RunKravenholt("report " + c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_FALSE(fs::exists(out + "/campaigns")) << c.args << ": a campaign was started";
    }
    // A folder that holds a report made with other settings is not mixed with this one.
    fs::create_directories(out);
    std::ofstream(out + "/report.json") << R"({"seed":2,"levels":20,"content":"0"})"
                                        << "\n";
    const CommandResult other = Report(out, "--campaigns 1 --seed 3");
    EXPECT_EQ(other.exitCode, 2) << other.err;
    EXPECT_NE(other.err.find("holds a report made with other settings"), std::string::npos) << other.err;
    EXPECT_FALSE(fs::exists(out + "/campaigns"));
}

// The charts are the report's last step: without their program the runs are kept, and the
// report says what to install.
TEST(ReportCommand, WithoutGnuplotTheRunsAreKeptAndTheReportSaysWhy) {
    TempDir dir;
    const CommandResult r =
        Report(dir.file("r"), "--campaigns 1 --levels 1 --skill expert --gnuplot '" + dir.file("no-gnuplot") + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("apt install gnuplot-nox"), std::string::npos) << r.err;
    EXPECT_GE(Results(dir.file("r")).size(), 2u) << "level 1 of both campaigns";
    EXPECT_NE(r.out.find("win rate"), std::string::npos) << "the summary is printed";
}

// Every run of a tiny report, played again alone with `play` on a profile that followed the same
// campaign: the same ending, time, resets, coins and pay. The gold and cash of each line are the
// line before's plus what the run and the purchases between moved.
TEST(ReportCommand, ATinyReportEqualsTheSameRunsPlayedOneByOne) {
    TempDir dir;
    const CommandResult made = Report(dir.file("three-jobs"), "--campaigns 2 --levels 2 --jobs 3");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("win rate"), std::string::npos) << "the summary table";
    const auto runs = Results(dir.file("three-jobs"));
    ASSERT_GE(runs.size(), 3u * 2 * 2 * 2) << "both campaigns' two levels, for every skill";
    const auto defaults = nlohmann::json::parse(Get(std::string(KH_CONTENT_DIR) + "/data/player_defaults.json"));
    std::map<std::string, std::pair<int, int>> balance;  // gold and cash per campaign
    std::map<std::string, std::string> folder;
    for (const auto& r : runs) {
        const std::string campaign = r["skill"].get<std::string>() + "-" + std::to_string(r["campaign"].get<int>());
        if (!folder.count(campaign)) {
            folder[campaign] = dir.file("one-by-one-" + campaign);
            balance[campaign] = {defaults["PlayerGold"], defaults["PlayerCash"]};
        }
        const bool watches = r["skill"] != "novice";
        // The truck the campaign had bought, lent: the replay's profile has not shopped.
        const CommandResult alone = RunKravenholt(
            "--data-dir '" + folder[campaign] + "' play --autopilot --json --unlocked --mode " +
            r["mode"].get<std::string>() + " --level " + std::to_string(r["level"].get<int>()) + " --truck " +
            std::to_string(r["truck"].get<int>()) + " --skill " + r["skill"].get<std::string>() + " --seed " +
            std::to_string(r["seed"].get<std::uint64_t>()) + (watches ? " --revive accept --double-reward" : ""));
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const auto p = nlohmann::json::parse(alone.out);
        const std::string what = campaign + " run " + std::to_string(r["run"].get<int>());
        EXPECT_EQ(p["result"], r["result"]) << what;
        EXPECT_EQ(p["ending"], r["ending"]) << what;
        EXPECT_EQ(p["reason"], r["reason"]) << what;
        EXPECT_EQ(p["gameSeconds"], r["seconds"]) << what;
        EXPECT_EQ(p["resets"], r["resets"]) << what;
        EXPECT_EQ(p["coins"], r["coins"]) << what;
        EXPECT_EQ(p["reward"], r["reward"]) << what;
        EXPECT_EQ(p["cashAdded"], r["cashAdded"]) << what;
        EXPECT_EQ(p["experienceAdded"], r["experienceAdded"]) << what;
        EXPECT_EQ(p["pieces"]["loaded"], r["piecesLoaded"]) << what;

        auto& [gold, cash] = balance[campaign];
        for (const auto& bought : r["purchases"]) {
            gold += bought["gold"].get<int>();
            cash += bought["cash"].get<int>();
        }
        // A coin pays 10; the doubled reward adds twice the reward on top of it.
        gold += 10 * r["coins"].get<int>() + r["reward"].get<int>() * (r["doubled"].get<bool>() ? 3 : 1);
        cash += r["cashAdded"].get<int>();
        EXPECT_EQ(r["gold"], gold) << what;
        EXPECT_EQ(r["cash"], cash) << what;
    }

    // The same seeds in one process at a time: the same bytes.
    const CommandResult serial = Report(dir.file("one-job"), "--campaigns 2 --levels 2 --jobs 1");
    ASSERT_EQ(serial.exitCode, 0) << serial.err;
    EXPECT_EQ(Get(dir.file("one-job/results.jsonl")), Get(dir.file("three-jobs/results.jsonl")));
    EXPECT_EQ(Get(dir.file("one-job/index.html")), Get(dir.file("three-jobs/index.html")));
    EXPECT_EQ(Get(dir.file("one-job/charts/winrate.png")), Get(dir.file("three-jobs/charts/winrate.png")));
}

double WinRate(const std::vector<nlohmann::json>& runs, int level) {
    int n = 0, won = 0;
    for (const auto& r : runs)
        if (r["mode"] == "level" && r["level"] == level) ++n, won += r["result"] == "won";
    return n ? 100.0 * won / n : -1;
}

// A level's clock cut in a copy of the designer data to below the fastest of its wins: its win
// rate falls and the page warns. The level is the timed one whose fastest win used the most of its
// clock, so the cut bites on whatever courses the data holds.
TEST(ReportCommand, AClockCutBelowTheLevelsWinsLowersItsWinRateAndRaisesItsWarning) {
    TempDir dir;
    const std::string args = "--campaigns 3 --skill novice --levels ";
    const CommandResult base = Report(dir.file("base"), args + "6");
    ASSERT_EQ(base.exitCode, 0) << base.err;
    const auto baseRuns = Results(dir.file("base"));
    std::map<int, double> fastest;  // a timed level's fastest win, its seconds
    for (const auto& r : baseRuns)
        if (r["mode"] == "level" && r["level"] >= 2 && r["timed"] == true && r["survival"] == false &&
            r["result"] == "won") {
            const double s = r["seconds"].get<double>();
            auto [at, fresh] = fastest.try_emplace(r["level"].get<int>(), s);
            if (!fresh) at->second = std::min(at->second, s);
        }
    ASSERT_FALSE(fastest.empty()) << "no timed level in 2 to 6 won";
    int level = fastest.begin()->first;
    double cut = 0;
    for (const auto& [n, s] : fastest) {
        double clock = 0;
        for (const auto& r : baseRuns)
            if (r["mode"] == "level" && r["level"] == n) clock = r["clock"].get<double>();
        if (s / clock > cut) cut = s / clock, level = n;
    }
    const double newClock = std::floor(fastest[level] * 0.9);
    const std::string content = dir.file("content");
    fs::copy(KH_CONTENT_DIR, content, fs::copy_options::recursive);
    const std::string levels = content + "/data/offroad_levels.json";
    auto data = nlohmann::json::parse(Get(levels));
    for (auto& l : data["levels"])
        if (l["number"] == level) l["time"] = newClock;
    std::ofstream(levels) << data.dump(2);

    const std::string limit = std::to_string(level);
    const CommandResult before = Report(dir.file("before"), args + limit);
    const CommandResult after = Report(dir.file("after"), args + limit, content);
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_EQ(after.exitCode, 0) << after.err;
    const double was = WinRate(Results(dir.file("before")), level), is = WinRate(Results(dir.file("after")), level);
    EXPECT_LT(is, was - 30) << "level " << level;
    // The page warns of the drop to the new rate (the data as it stands may warn of a smaller one).
    const std::string warning = "level campaign, level " + limit + ": the novice win rate drops";
    const auto line = [&](const std::string& text) {
        const std::size_t at = text.find(warning);
        return at == std::string::npos ? std::string() : text.substr(at, text.find_first_of("<\n", at) - at);
    };
    const std::string rate = " to " + std::to_string(std::lround(is)) + "%";
    const std::string warned = line(Get(dir.file("after/index.html")));
    ASSERT_GE(warned.size(), rate.size()) << after.out;
    EXPECT_EQ(warned.substr(warned.size() - rate.size()), rate) << warned;
    EXPECT_NE(line(Get(dir.file("before/index.html"))), warned);
    EXPECT_EQ(line(after.out), warned) << "the summary on stdout warns too";
}

// Processes whose command line names `dir`: campaigns still playing there.
int PlayingIn(const std::string& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string cmd = Get(e.path().string() + "/cmdline");
        n += cmd.find("report-campaign") != std::string::npos && cmd.find(dir) != std::string::npos;
    }
    return n;
}

// Killed while its campaigns play, with a line torn half-way; started again, the report ends
// with the bytes of one that was never stopped.
TEST(ReportCommand, AKilledReportResumesToTheSameResults) {
    TempDir dir;
    const std::string args = "--campaigns 2 --levels 5 --jobs 3";
    ASSERT_EQ(Report(dir.file("whole"), args).exitCode, 0);

    const std::string out = dir.file("killed");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        execl(KH_KRAVENHOLT_EXE, KH_KRAVENHOLT_EXE, "report", "--out", out.c_str(), "--campaigns", "2", "--levels", "5",
              "--jobs", "3", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed once a few runs are written and before every campaign is done.
    auto lines = [&] {
        std::size_t n = 0;
        if (fs::exists(out + "/campaigns"))
            for (const auto& c : fs::directory_iterator(out + "/campaigns"))
                n += JsonLines(Get(c.path().string() + "/runs.jsonl")).size();
        return n;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (lines() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_GE(lines(), 4u);
    // Its campaigns die with it.
    for (int i = 0; i < 200 && PlayingIn(out) > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(PlayingIn(out), 0);
    std::string torn;
    for (const auto& c : fs::directory_iterator(out + "/campaigns"))
        if (!fs::exists(c.path() / "done")) torn = (c.path() / "runs.jsonl").string();
    ASSERT_FALSE(torn.empty()) << "every campaign had ended before the kill";
    std::ofstream(torn, std::ios::app) << R"({"skill":"casual","campaign":1,"run":)";

    const CommandResult resumed = Report(out, args);
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_EQ(Get(out + "/results.jsonl"), Get(dir.file("whole/results.jsonl")));
}

}  // namespace
}  // namespace kh::test
