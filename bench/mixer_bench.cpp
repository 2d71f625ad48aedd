// The mixer at its full voice budget: CPU per second of audio with every voice playing a
// looping clip off its own pitch (so each sample is interpolated) and placed around the
// listener; and the game thread's stage, a frame with a source on every voice. Neither allocates.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "content/SoundData.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/audio/SoundSystem.h"
#include "support/AllocCounter.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 1024;  // what the device asks for at a time

// A listener and a looping source on every voice.
struct FullBudget {
    kh::Engine engine;
    kh::audio::SoundSystem system{kh::content::LoadSoundDesigns(), kRate};
    std::vector<kh::AudioSource*> sources;
    FullBudget() {
        const char* loops[] = {"engine", "tyre_squeal", "rumble", "crane_motor"};
        engine.Build([&] {
            kh::GameObject::Create("Ear").AddComponent<kh::AudioListener>();
            for (int i = 0; i < kh::audio::kVoices; ++i) {
                auto& o = kh::GameObject::Create("Source");
                o.transform().SetPosition({static_cast<float>(i % 8) * 4 - 14, 0, static_cast<float>(i / 8) * 6 + 3});
                auto& s = o.AddComponent<kh::AudioSource>();
                s.clip = loops[i % 4];
                s.loop = true;
                s.playOnAwake = true;
                s.spatialBlend = 1;
                s.pitch = 0.7f + 0.037f * static_cast<float>(i);
                sources.push_back(&s);
            }
        });
        system.Update();
    }
};

void BM_MixerFullBudgetPerAudioSecond(benchmark::State& state) {
    FullBudget rig;
    std::vector<float> out(2 * static_cast<std::size_t>(kBlock));
    long long allocations = 0;
    double seconds = 0;
    int audioSeconds = 0;
    for (auto _ : state) {
        const long long before = kh::bench::Allocations();
        const auto t0 = std::chrono::steady_clock::now();
        for (int left = kRate; left > 0; left -= kBlock) rig.system.Render(out.data(), std::min(left, kBlock));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations += kh::bench::Allocations() - before;
        ++audioSeconds;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = kh::audio::kVoices;
    state.counters["core_share_pct"] = 100 * seconds / audioSeconds;
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_MixerFullBudgetPerAudioSecond)->Unit(benchmark::kMillisecond);

void BM_StageFrameFullBudget(benchmark::State& state) {
    FullBudget rig;
    long long allocations = 0;
    float x = 0;
    for (auto _ : state) {
        rig.sources.front()->transform().SetPosition({x += 0.01f, 0, 3});  // a source on the move
        const long long before = kh::bench::Allocations();
        rig.system.Update();
        allocations += kh::bench::Allocations() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_StageFrameFullBudget)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
