// A driving scene at speed: the truck with 20 loose boxes on its bed, driven by the
// autopilot along a level of the content. Reports microseconds per physics step, per whole
// frame, and the real-time factor of a headless run (game seconds per wall-clock second); and
// the whole frame again with the run recorded as every session records it (its replay).
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/AppRunState.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleController.h"
#include "replay/Recorder.h"
#include "state/MConstants.h"
#include "support/AllocCounter.h"
#include "support/TempDirBench.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step per frame, as headless runs go

struct DrivingScene {
    kh::bench::TempDir dir;
    kh::Engine engine;

    DrivingScene() {
        // The development log off, as in a headless run: an empty sink drops every line, so the
        // lines written every step are not even formatted (a sink that ignores them would be).
        static int quiet = kh::Log::AddSink({});
        (void)quiet;
        kh::content::ResetAppRunState();
        engine.app().persistentDataPath = dir.path();
        engine.SetPhysics(std::make_unique<kh::PhysicsWorld>());
        kh::GameObject::Instantiate(kh::content::ProfileOwnerPrefab());
        kh::content::SceneDesign design;
        design.scene = "BenchScene";
        kh::content::LevelDesign level;
        level.number = 1;
        level.time = 100000;
        level.goodType = GOODS_TYPES::BOX_GOODS;  // 20 pieces
        level.start = {{0, 0, 0}, 0};
        for (int i = 1; i <= 8; ++i) level.checkpoints.push_back({{(i % 2) * 12.0f, 0, 60.0f * static_cast<float>(i)}, 0});
        level.finish = {{0, 0, 600}, 0};
        design.levels.push_back(level);
        kh::content::Shape(design);
        const auto trucks = kh::content::TruckPrefabs();
        kh::SceneRegistry::Register(design.scene, [design, trucks] { kh::content::BuildDrivingScene(design, trucks); });
        MConstants::CurrentGameMode = GAME_MODES::LEVEL;
        kh::SceneManager::LoadScene(design.scene);
        engine.Step(kFrame);
        engine.Step(kFrame);
        kh::GameObject::FindObjectOfType<ReadyToGO>()->StartGame();
        for (int i = 0; i < 200; ++i) Frame();  // settle and get going
    }
    ~DrivingScene() { kh::SceneRegistry::Unregister("BenchScene"); }
    // Straight on at a steady pace over the open ground, so the load stays on and nothing
    // ends the run; far out, the truck and its load are moved back together.
    void Frame(kh::app::replay::Recorder* recorder = nullptr) {
        auto& b = *kh::MobileDrivingButtons::instance;
        kh::GameObject& truck = *TruckSpawnManager::instance->playerPosition;
        const float speed = truck.GetComponent<kh::VehicleController>()->speedKmh();
        b.gas = speed < 25 ? 0.6f : 0.0f;
        b.steer = 0;
        if (recorder) recorder->BeforeStep(kFrame);
        engine.Step(kFrame);
        if (recorder) recorder->AfterStep();
        if (truck.transform().position().z > 1500) {
            const kh::Vector3 back{0, 0, -1400};
            truck.transform().Translate(back);
            for (kh::GameObject* piece : kh::GameObject::FindGameObjectsWithTag("Goods")) piece->transform().Translate(back);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    DrivingScene scene;
    auto* physics = scene.engine.physics();
    for (auto _ : state) physics->Simulate(static_cast<float>(kFrame));
    state.counters["pieces"] = static_cast<double>(kh::GameObject::FindGameObjectsWithTag("Goods").size());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void DrivingFrame(benchmark::State& state, bool recorded) {
    DrivingScene scene;
    kh::app::replay::Recorder recorder({});
    recorder.BeginByHand();
    if (recorded) recorder.Begin();
    // Two seconds first, so that the recorder's first look at the cargo (one walk over the
    // objects) is behind.
    for (int i = 0; i < 100; ++i) scene.Frame(recorded ? &recorder : nullptr);
    double wall = 0;
    long long allocs = 0;
    for (auto _ : state) {
        auto a = std::chrono::steady_clock::now();
        const long long before = kh::bench::Allocations();
        scene.Frame(recorded ? &recorder : nullptr);
        allocs += kh::bench::Allocations() - before;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["realtime_factor"] = static_cast<double>(state.iterations()) * kFrame / wall;
    state.counters["pieces"] = static_cast<double>(kh::GameObject::FindGameObjectsWithTag("Goods").size());
}
void BM_DrivingFrame(benchmark::State& state) { DrivingFrame(state, false); }
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);
// A quarter of an hour of frames, as far as the recorder reserves for.
void BM_DrivingFrameRecorded(benchmark::State& state) { DrivingFrame(state, true); }
BENCHMARK(BM_DrivingFrameRecorded)->Unit(benchmark::kMicrosecond)->Iterations(45000);

}  // namespace

BENCHMARK_MAIN();
