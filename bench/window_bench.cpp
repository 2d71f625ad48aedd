// The window's frame: a full content level with traffic (level 7 of the level campaign) driven
// by the autopilot in the 3D window at 1280x720, paced to 60 frames a second as the game runs.
// Reports the frames a second reached, the CPU the process used as a share of one core (the
// GL driver's threads included), the time of a drawing, and the heap allocations a frame.
// Needs a display: run it under Xvfb (Mesa's software GL), e.g.
//   xvfb-run -s '-screen 0 1280x720x24' build/release/bench/window_bench [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "Autopilot.h"
#include "content/AppRunState.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "level/ReadyToGO.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/MConstants.h"
#include "support/AllocCounter.h"
#include "support/TempDirBench.h"
#include "window/WindowFront.h"

namespace {

constexpr double kFrame = 0.02;  // the game's steps, as the window's autopilot runs them
constexpr int kLevel = 7;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    // The log dropped, as in a run without --log: its lines are never built.
    kh::Log::AddSink({});
    kh::bench::TempDir dir;
    kh::Engine engine;
    kh::content::ResetAppRunState();
    engine.app().persistentDataPath = dir.path();
    engine.SetPhysics(std::make_unique<kh::PhysicsWorld>());
    kh::GameObject::Instantiate(kh::content::ProfileOwnerPrefab());
    kh::content::RegisterScenes();
    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = kLevel;
    kh::SceneManager::LoadScene(*DrivingSceneForMode(GAME_MODES::LEVEL, kLevel));
    engine.Step(kFrame);
    engine.Step(kFrame);
    if (auto* ready = kh::GameObject::FindObjectOfType<ReadyToGO>()) ready->StartGame();
    auto window = kh::app::WindowFront::Open("", true);
    if (!window) {
        std::fprintf(stderr, "window_bench: no window: %s\n", kh::app::WindowFront::Error().c_str());
        return 1;
    }
    kh::app::Autopilot pilot;
    // Allocations of each part of a frame: the window's input, the autopilot, the game's step, the drawing.
    long long parts[4] = {};
    auto counted = [&](int part, auto&& f) {
        const long long before = kh::bench::Allocations();
        const bool on = f();
        parts[part] += kh::bench::Allocations() - before;
        return on;
    };
    auto frame = [&](double& drawing) {
        if (!counted(0, [&] { return window->Poll(); })) return false;
        counted(1, [&] { return pilot.Drive(static_cast<float>(kFrame)), true; });
        counted(2, [&] { return engine.Step(kFrame), true; });
        const double start = Now();
        counted(3, [&] { return window->Frame(), true; });
        drawing += Now() - start;
        return true;
    };
    double drawing = 0;
    for (int i = 0; i < 120; ++i) frame(drawing);  // the level's geometry made, the lists grown
    drawing = 0;
    for (auto& p : parts) p = 0;
    const double wall0 = Now(), cpu0 = CpuSeconds();
    const long long allocs0 = kh::bench::Allocations();
    int frames = 0;
    while (Now() - wall0 < seconds && frame(drawing)) ++frames;
    const double wall = Now() - wall0, cpu = CpuSeconds() - cpu0;
    std::printf("window frame, level %d with traffic, 1280x720: %.1f frames/s, CPU %.0f%% of one core, drawing %.2f ms a frame, "
                "%.2f allocations a frame (%d frames)\n",
                kLevel, frames / wall, 100 * cpu / wall, 1000 * drawing / std::max(frames, 1),
                static_cast<double>(kh::bench::Allocations() - allocs0) / std::max(frames, 1), frames);
    const char* names[] = {"input", "autopilot", "game step", "drawing"};
    for (int i = 0; i < 4; ++i) std::printf("  allocations a frame in the %s: %.2f\n", names[i], static_cast<double>(parts[i]) / std::max(frames, 1));
    return 0;
}
