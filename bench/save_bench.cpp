// Encode and decode of a first-run sized profile (five trucks, three environments): time per
// operation and heap allocations per operation (counted by the replaced operator new below).
// bench/compare-with-mono runs this next to the same record under mono's binary formatter.
#include <benchmark/benchmark.h>

// g++ 12 flags free() inside a replaced operator delete as mismatched once it inlines the pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <cstdlib>
#include <new>

#include "state/ProfileFormat.h"
#include "support/BenchProfile.h"

namespace {
std::size_t g_allocations = 0;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using kh::bench::kLibrary;

PlayerDataSerializeable Profile() { return kh::bench::BenchProfile(); }

void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}

void BM_EncodeProfile(benchmark::State& state) {
    const PlayerDataSerializeable p = Profile();
    // Both runs carry the same counters: the CSV output of bench/compare-with-mono needs that.
    state.counters["bytes"] = static_cast<double>(EncodeProfile(p, kLibrary).size());
    const std::size_t before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(EncodeProfile(p, kLibrary));
    ReportAllocations(state, before);
}
BENCHMARK(BM_EncodeProfile);

void BM_DecodeProfile(benchmark::State& state) {
    const auto bytes = EncodeProfile(Profile(), kLibrary);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    const std::size_t before = g_allocations;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeProfile(bytes));
    ReportAllocations(state, before);
}
BENCHMARK(BM_DecodeProfile);

}  // namespace

BENCHMARK_MAIN();
