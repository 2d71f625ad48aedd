// One physics step of a driving-like scene: a truck on four wheels driving in circles among
// loose crates, a few static walls and trigger zones. Reports ns per step and heap allocations
// per step once warmed up (ours through operator new, Bullet's through its allocator hook).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Engine.h"
#include "platform/physics/BulletInclude.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace {
// Shared by operator new and both Bullet hooks, so one difference of two readings covers both
// sources. Relaxed increments suffice, as the count orders no other memory.
std::atomic<long> g_allocations{0};

// A zero-byte request becomes one byte, because malloc(0) may return null, which operator new
// would take for a failure and throw.
void* CountedAlloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* BulletAlloc(std::size_t n) { return CountedAlloc(n); }
void BulletFree(void* p) { std::free(p); }
// aligned_alloc wants a size that is a multiple of the alignment, so n is rounded up: 20 bytes at
// alignment 16 become (20 + 15) / 16 * 16 = 32. The block may go to plain free, so BulletFree
// serves both hooks.
void* BulletAlignedAlloc(std::size_t n, int alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::aligned_alloc(static_cast<std::size_t>(alignment), (n + static_cast<std::size_t>(alignment) - 1) /
                                                                        static_cast<std::size_t>(alignment) *
                                                                        static_cast<std::size_t>(alignment));
}
}  // namespace

// Replacing the global allocation functions is the point here; GCC's mismatch check does not
// see that both sides use malloc/free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // The default operator new[] calls this one, so array allocations are counted too.
    void* p = CountedAlloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace kh;

// Builds the whole scene in its constructor. The engine owns the physics world, and world is a
// plain pointer to it, valid only as long as the engine keeps that world.
struct Scene {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<WheelCollider*> wheels;

    Scene(int crates, bool meshGround, bool driving) {
        auto w = std::make_unique<PhysicsWorld>();
        // Taken before the move, which leaves w null.
        world = w.get();
        engine.SetPhysics(std::move(w));
        GameObject& ground = GameObject::Create("Ground");
        if (meshGround) {
            // 41 points at spacing 5 span 200 units, so the shift by -100 centres the ground on
            // the origin.
            ground.transform().localPosition = {-100, 0, -100};
            std::vector<float> heights(std::size_t{41} * 41);
            // A fixed bumpy pattern, the same in every run: (i * 7) % 5 cycles through 0, 2, 4, 1,
            // 3, giving heights from 0 to 0.2.
            for (int i = 0; i < 41 * 41; ++i) heights[static_cast<std::size_t>(i)] = 0.05f * static_cast<float>((i * 7) % 5);
            ground.AddComponent<MeshCollider>().SetHeightField(41, 41, 5, heights);
        } else {
            ground.AddComponent<PlaneCollider>();
        }
        for (int i = 0; i < 6; ++i) {
            GameObject& wall = GameObject::Create("Wall");
            wall.transform().localPosition = {-30.0f + 12.0f * static_cast<float>(i), 1, 30};
            wall.AddComponent<BoxCollider>().size = {4, 2, 1};
            GameObject& zone = GameObject::Create("Zone");
            zone.transform().localPosition = {-30.0f + 12.0f * static_cast<float>(i), 1, -10};
            auto& z = zone.AddComponent<SphereCollider>();
            z.isTrigger = true;
            z.radius = 3;
        }
        GameObject& truck = GameObject::Create("Truck");
        truck.transform().localPosition = {0, 1.2f, 0};
        truck.AddComponent<BoxCollider>().size = {2, 1, 4};
        truck.AddComponent<Rigidbody>().mass = 1500;
        for (int i = 0; i < 4; ++i) {
            GameObject& wheel = GameObject::Create("Wheel", &truck.transform());
            // Relative to the truck: wheels 0 and 1 sit at the front, odd ones at positive x.
            wheel.transform().localPosition = {i % 2 ? 0.9f : -0.9f, -0.3f, i < 2 ? 1.4f : -1.4f};
            auto& wc = wheel.AddComponent<WheelCollider>();
            wc.radius = 0.4f;
            // All four wheels drive, but only the front pair steers; the constant 15 degrees keeps
            // the truck circling.
            wc.motorTorque = driving ? 300.0f : 0.0f;
            wc.steerAngle = i < 2 ? 15.0f : 0.0f;
            wheels.push_back(&wc);
        }
        for (int i = 0; i < crates; ++i) {
            GameObject& c = GameObject::Create("Crate");
            // Sixteen crates fill a layer, in two rows of eight. Crate 19 is in layer 1, column 3,
            // row 0, so it starts at (-2, 1.5, 12). Layers start 1 apart with crates 0.8 high, so
            // the upper ones drop during the warm-up.
            const int layer = i / 16;
            c.transform().localPosition = {-8.0f + 2.0f * static_cast<float>(i % 8), 0.5f + static_cast<float>(layer),
                                           12.0f + 2.0f * static_cast<float>((i / 8) % 2)};
            c.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
            c.AddComponent<Rigidbody>().mass = 30;
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    // The hooks go in before the scene exists, so that Bullet's blocks for it are both allocated
    // and freed through the matching pair.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    btAlignedAllocSetCustomAligned(BulletAlignedAlloc, BulletFree);
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    for (int i = 0; i < 500; ++i) scene.world->Simulate(0.02f);  // warm up: pools and arrays at size
    // Read after the warm-up, which covers 10 simulated seconds, so set-up and early growth stay
    // out of the result.
    const long before = g_allocations.load();
    long steps = 0;
    for (auto _ : state) {
        scene.world->Simulate(0.02f);
        ++steps;
    }
    const long allocations = g_allocations.load() - before;
    state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    // Moving bodies only: the crates plus the truck, without ground, walls or zones.
    state.counters["bodies"] = static_cast<double>(state.range(0) + 1);
}
// Arguments: crates, mesh ground (else a plane), truck driving in circles (else parked).
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"crates", "mesh", "driving"})
    ->Args({20, 0, 0})
    ->Args({20, 0, 1})
    ->Args({40, 0, 1})
    ->Args({20, 1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
