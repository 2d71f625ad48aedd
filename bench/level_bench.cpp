// Every content level played headless with the autopilot, as `kravenholt play --autopilot`
// plays it: prints each level's real-time factor (game seconds of the run per wall-clock
// second, scene set-up, saves and the game-over screen's first second included), the same
// against CPU time (without the waits for the disk), the pieces delivered, and the lowest.
// Reading the designers' scene files is the app's start-up, done once before the first level
// is timed, as a phone does it once a launch. Every level is played once per pass, five passes
// in all, and the median of each level's factors printed: a shared machine's speed drifts over
// seconds, and a slow spell then costs one pass of a level, not all its runs. Each level keeps
// its data folder from pass to pass, as a player's profile carries over; all runs of a level
// must end alike (a run is deterministic), or the bench fails.
#include <fmt/core.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "PlaySession.h"
#include "content/LevelData.h"
#include "content/Scenes.h"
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

}  // namespace

int main() {  // NOLINT(bugprone-exception-escape): a failure ends the run with its message
    struct Level {
        const char* mode;
        int number;
        std::unique_ptr<kh::bench::TempDir> dir;
        nlohmann::json first;
        std::vector<double> factors, cpuFactors;
    };
    const std::pair<const char*, const char*> scenes[] = {{kh::content::kOffroadLevels, "level"},
                                                          {kh::content::kSnowLevels, "mountain"},
                                                          {kh::content::kSummerLevels, "mountain"}};
    kh::content::RegisterScenes();
    std::vector<Level> levels;
    for (auto [file, mode] : scenes)
        for (const auto& level : kh::content::LoadSceneDesign(file).levels)
            levels.push_back({mode, level.number,
                              std::make_unique<kh::bench::TempDir>("-" + std::to_string(levels.size())), {}, {}, {}});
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
            double wall = 0, cpu = 0;
            auto j = nlohmann::json::parse(PlayQuietly(common, options, wall, cpu), nullptr, false);
            if (j.is_discarded()) {
                fmt::print("{:<10} {:>5}  no summary\n", level.mode, level.number);
                return 1;
            }
            j.erase("gold");  // the profile carries over from run to run
            j.erase("unlock");
            if (pass == 0) level.first = j;
            if (j != level.first) {
                fmt::print("{:<10} {:>5}  the runs differ:\n{}\n{}\n", level.mode, level.number, level.first.dump(),
                           j.dump());
                return 1;
            }
            const double game = j["gameSeconds"].get<double>();
            level.factors.push_back(game / wall);
            level.cpuFactors.push_back(game / cpu);
        }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double lowest = 1e30, lowestCpu = 1e30;
    fmt::print("{:<10} {:>5} {:>8} {:>12} {:>8} {:>10}  {}\n", "mode", "level", "game s", "real-time x", "cpu x", "pieces",
               "ending");
    for (const Level& level : levels) {
        const double factor = median(level.factors), cpuFactor = median(level.cpuFactors);
        lowest = std::min(lowest, factor);
        lowestCpu = std::min(lowestCpu, cpuFactor);
        const nlohmann::json& j = level.first;
        fmt::print("{:<10} {:>5} {:>8.1f} {:>12.0f} {:>8.0f} {:>4}/{:<5}  {}\n", level.mode, level.number,
                   j["gameSeconds"].get<double>(), factor, cpuFactor, j["pieces"]["delivered"].get<int>(),
                   j["pieces"]["loaded"].get<int>(), j["ending"].get<std::string>());
    }
    fmt::print("lowest median real-time factor {:.0f}x, against CPU time {:.0f}x\n", lowest, lowestCpu);
    return 0;
}
