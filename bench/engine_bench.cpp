// One engine frame over 1,000 active objects whose scripts override the each-frame and
// physics-step hooks, against a bare loop of the same virtual calls, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "support/AllocCounter.h"

namespace {

constexpr int kObjects = 1000;
// One physics step per frame, so both loops make exactly two calls per object per frame.
constexpr double kFrame = 0.02;

struct Spinner : kh::Script {
    float angle = 0;
    float speed = 1;
    void Update() override { angle += speed; }
    void FixedUpdate() override { speed *= 0.999f; }
};

// The same virtual calls on the same script objects, with no engine around them: what is
// left is the engine's own cost, not the memory layout of the objects.
void BareFrame(const std::vector<kh::Script*>& scripts) {
    for (kh::Script* s : scripts) s->FixedUpdate();
    for (kh::Script* s : scripts) s->Update();
}

void BM_EngineFrameVsBareLoop(benchmark::State& state) {
    kh::Engine engine;
    engine.time().fixedDeltaTime = static_cast<float>(kFrame);
    std::vector<kh::Script*> bare;
    bare.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) bare.push_back(&kh::GameObject::Create("spinner").AddComponent<Spinner>());
    for (int i = 0; i < 10; ++i) engine.Step(kFrame);  // warm up: first-frame hooks

    double engineNs = 0, bareNs = 0;
    long long allocs = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto a = clock::now();
        long long before = kh::bench::Allocations();
        engine.Step(kFrame);
        allocs += kh::bench::Allocations() - before;
        auto b = clock::now();
        BareFrame(bare);
        benchmark::ClobberMemory();
        auto c = clock::now();
        engineNs += std::chrono::duration<double, std::nano>(b - a).count();
        bareNs += std::chrono::duration<double, std::nano>(c - b).count();
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_object"] = engineNs / frames / kObjects;
    state.counters["bare_ns_per_object"] = bareNs / frames / kObjects;
    state.counters["ratio"] = engineNs / bareNs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_EngineFrameVsBareLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
