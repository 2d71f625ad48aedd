// Every content level played headless with the autopilot, as `kravenholt play --autopilot`
// plays it: prints each level's real-time factor (game seconds of the run per wall-clock
// second, scene set-up, saves and the game-over screen's first second included), the same
// against CPU time (without the waits for the disk), the in-process factors again with the run
// not recorded (what keeping every run's replay costs, the recorder's writer thread included),
// the factor of one whole `kravenholt play` process for the level (its start-up, reading the
// designer files and loading the modules it needs included, as a player pays it) with that
// process's peak resident memory, the pieces delivered, and the lowest factors.
// Each distinct level is played once a pass: a level that two scenes hold (six mountain levels
// are in both mountain scenes) is played in the copy the game loads for it. In-process, the
// designers' files are read before the first level is timed, as a phone does it once a launch.
// Every level is played once per pass, five passes in all, and the median of each level's
// factors printed: a shared machine's speed drifts over seconds, and a slow spell then costs
// one pass of a level, not all its runs. Each level keeps its data folders from pass to pass,
// as a player's profile carries over; all runs of a level must end alike (a run is
// deterministic), or the bench fails.
//   level_bench [KRAVENHOLT]   the command whose processes are timed (default: this build's)
#include <fcntl.h>
#include <fmt/core.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PlaySession.h"
#include "content/Scenes.h"
#include "platform/Install.h"
#include "state/MConstants.h"
#include "support/TempDirBench.h"

namespace {

// Runs one level with standard output sent to a file, and returns what it printed.
double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string PlayQuietly(const kh::app::CommonOptions& common, const kh::app::PlayOptions& options, double& wall,
                        double& cpu) {
    const std::string path = common.dataDir + "/bench-out.json";
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    if (!std::freopen(path.c_str(), "w", stdout)) return "";
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    kh::app::RunPlay(common, options);
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu = CpuSeconds() - cpuStart;
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One `kravenholt play` process of the level, its output sent to `out`: the wall seconds from
// its start to its end and its peak resident memory (KiB), or a negative time when it failed.
double PlayProcess(const std::string& kravenholt, const std::vector<std::string>& args, const std::string& out,
                   long& peakKiB) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{kravenholt};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, kravenholt.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return -1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? wall : -1;
}

nlohmann::json Summary(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return j;
    j.erase("gold");  // the profile carries over from run to run
    j.erase("unlock");
    return j;
}

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): a failure ends the run with its message
    const std::string kravenholt = argc > 1 ? argv[1] : (kh::BinaryDir().parent_path() / "app/kravenholt").string();
    struct Level {
        const char* mode;
        int number;
        std::unique_ptr<kh::bench::TempDir> dir, processDir;
        nlohmann::json first;
        std::vector<double> factors, cpuFactors, unrecordedFactors, unrecordedCpuFactors, processFactors;
        long peakKiB = 0;
    };
    kh::content::RegisterScenes();
    std::vector<Level> levels;
    for (auto [mode, name] : {std::pair{GAME_MODES::LEVEL, "level"}, std::pair{GAME_MODES::MOUNTAIN_LEVELS, "mountain"}})
        for (int n = 1; n <= MConstants::MAX_LEVELS; ++n)
            if (const auto scene = DrivingSceneForMode(mode, n); scene && kh::content::SceneHasLevel(*scene, n)) {
                const std::string tag = "-" + std::to_string(levels.size());
                levels.push_back({name,
                                  n,
                                  std::make_unique<kh::bench::TempDir>(tag),
                                  std::make_unique<kh::bench::TempDir>(tag + "-process"),
                                  {},
                                  {},
                                  {},
                                  {},
                                  {},
                                  {},
                                  0});
            }
    constexpr int kPasses = 5;
    for (int pass = 0; pass < kPasses; ++pass)
        for (Level& level : levels) {
            kh::app::CommonOptions common{level.dir->path()};
            kh::app::PlayOptions options;
            options.mode = level.mode;
            options.level = level.number;
            options.autopilot = true;
            options.unlocked = true;  // every level, as a fresh profile has only the first open
            options.json = true;
            double wall = 0, cpu = 0, unrecordedWall = 0, unrecordedCpu = 0;
            kh::app::PlayOptions unrecorded = options;
            unrecorded.keepReplays = false;
            // Each goes first in every other pass: the first run after the process pays for what
            // that left in the caches.
            nlohmann::json j, u;
            if (pass % 2 == 0) u = Summary(PlayQuietly(common, unrecorded, unrecordedWall, unrecordedCpu));
            j = Summary(PlayQuietly(common, options, wall, cpu));
            if (pass % 2 == 1) u = Summary(PlayQuietly(common, unrecorded, unrecordedWall, unrecordedCpu));
            const std::string out = level.processDir->path() + "/bench-out.json";
            long peak = 0;
            const double processWall = PlayProcess(
                kravenholt,
                {"--data-dir", level.processDir->path(), "play", "--mode", level.mode, "--level",
                 std::to_string(level.number), "--autopilot", "--unlocked", "--json"},
                out, peak);
            std::ifstream processOut(out);
            std::stringstream processText;
            processText << processOut.rdbuf();
            const auto p = Summary(processText.str());
            if (j.is_discarded() || u.is_discarded() || processWall < 0 || p.is_discarded()) {
                fmt::print("{:<10} {:>5}  no summary{}\n", level.mode, level.number,
                           processWall < 0 ? " from " + kravenholt : "");
                return 1;
            }
            if (pass == 0) level.first = j;
            for (const nlohmann::json* run : {&std::as_const(j), &std::as_const(u), &p})
                if (*run != level.first) {
                    fmt::print("{:<10} {:>5}  the runs differ:\n{}\n{}\n", level.mode, level.number, level.first.dump(),
                               run->dump());
                    return 1;
                }
            const double game = j["gameSeconds"].get<double>();
            level.factors.push_back(game / wall);
            level.cpuFactors.push_back(game / cpu);
            level.unrecordedFactors.push_back(game / unrecordedWall);
            level.unrecordedCpuFactors.push_back(game / unrecordedCpu);
            level.processFactors.push_back(game / processWall);
            level.peakKiB = std::max(level.peakKiB, peak);
        }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double lowest = 1e30, lowestCpu = 1e30, lowestProcess = 1e30, recordedSum = 0, unrecordedSum = 0,
           recordedCpuSum = 0, unrecordedCpuSum = 0;
    long peak = 0;
    fmt::print("{:<10} {:>5} {:>8} {:>12} {:>8} {:>11} {:>11} {:>10} {:>9} {:>10}  {}\n", "mode", "level", "game s",
               "real-time x", "cpu x", "unrecorded x", "unrec cpu x", "process x", "peak MiB", "pieces", "ending");
    for (const Level& level : levels) {
        const double factor = median(level.factors), cpuFactor = median(level.cpuFactors),
                     unrecordedFactor = median(level.unrecordedFactors), processFactor = median(level.processFactors);
        const double unrecordedCpuFactor = median(level.unrecordedCpuFactors);
        recordedSum += factor;
        unrecordedSum += unrecordedFactor;
        recordedCpuSum += cpuFactor;
        unrecordedCpuSum += unrecordedCpuFactor;
        lowest = std::min(lowest, factor);
        lowestCpu = std::min(lowestCpu, cpuFactor);
        lowestProcess = std::min(lowestProcess, processFactor);
        peak = std::max(peak, level.peakKiB);
        const nlohmann::json& j = level.first;
        fmt::print("{:<10} {:>5} {:>8.1f} {:>12.0f} {:>8.0f} {:>11.0f} {:>11.0f} {:>10.0f} {:>9.1f} {:>4}/{:<5}  {}\n",
                   level.mode, level.number, j["gameSeconds"].get<double>(), factor, cpuFactor, unrecordedFactor,
                   unrecordedCpuFactor, processFactor, static_cast<double>(level.peakKiB) / 1024,
                   j["pieces"]["delivered"].get<int>(), j["pieces"]["loaded"].get<int>(),
                   j["ending"].get<std::string>());
    }
    fmt::print("lowest median real-time factor {:.0f}x, against CPU time {:.0f}x, of one process {:.0f}x; "
               "highest peak of a process {:.1f} MiB ({})\n",
               lowest, lowestCpu, lowestProcess, static_cast<double>(peak) / 1024, kravenholt);
    const auto n = static_cast<double>(levels.size());
    fmt::print(
        "mean of the levels' median factors: {:.0f}x recorded, {:.0f}x not recorded; against CPU time {:.0f}x "
        "recorded, {:.0f}x not recorded\n",
        recordedSum / n, unrecordedSum / n, recordedCpuSum / n, unrecordedCpuSum / n);
    return 0;
}
