#include <cstring>

#include "PhysicsTestKit.h"
#include "platform/SceneGuard.h"
#include "platform/SceneManager.h"
#include "platform/physics/WheelCollider.h"

namespace kh {
namespace {

// Compared as raw bytes, so it may hold only the floats themselves: padding would differ at
// random.
struct Pose {
    Vector3 p;
    Quaternion q;
};

// A pile of crates and a truck on wheels that drives into it, as a scene of an engine's registry.
void BuildPile() {
    GameObject::Create("Ground").AddComponent<PlaneCollider>();
    for (int i = 0; i < 12; ++i) {
        GameObject& c = GameObject::Create("Crate");
        c.transform().localPosition = {static_cast<float>(i % 3) * 1.1f - 1.1f,
                                       0.5f + static_cast<float>(i / 3) * 1.05f, 8};
        c.transform().localRotation = Quaternion::Euler(0, static_cast<float>(i) * 7, 0);
        c.AddComponent<BoxCollider>();
        c.AddComponent<Rigidbody>().mass = 20;
    }
    GameObject& truck = GameObject::Create("Truck");
    truck.transform().localPosition = {0, 1.2f, 0};
    truck.AddComponent<BoxCollider>().size = {2, 1, 4};
    truck.AddComponent<Rigidbody>().mass = 1500;
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = GameObject::Create("Wheel", &truck.transform());
        wheel.transform().localPosition = {i % 2 ? 0.9f : -0.9f, -0.3f, i < 2 ? 1.4f : -1.4f};
        auto& wc = wheel.AddComponent<WheelCollider>();
        wc.radius = 0.4f;
        wc.motorTorque = 800;
        wc.steerAngle = i < 2 ? 5.0f : 0.0f;
    }
}

std::vector<Pose> Poses() {
    std::vector<Pose> out;
    for (const auto& o : Engine::Current().objects())
        if (o->GetComponent<Rigidbody>()) out.push_back({o->transform().position(), o->transform().rotation()});
    return out;
}

// The pile with a trigger beside it, in a world of its own; every body's pose after `steps`.
std::vector<Pose> RunScene(int steps) {
    Engine engine;
    auto world = std::make_unique<PhysicsWorld>();
    PhysicsWorld* w = world.get();
    engine.SetPhysics(std::move(world));
    BuildPile();
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().localPosition = {0, 1, 4};
    auto& zb = zone.AddComponent<SphereCollider>();
    zb.isTrigger = true;
    zb.radius = 2;
    for (int i = 0; i < steps; ++i) w->Simulate(0.02f);
    return Poses();
}

TEST(PhysicsDeterminism, TwoWorldsSteppedAlikeGiveBitIdenticalPoses) {
    const auto a = RunScene(300);
    const auto b = RunScene(300);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit-identical floats are the point
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Pose)), 0) << "body " << i;
    }
    // The run is not trivial: the truck drove into the pile and moved crates.
    EXPECT_GT(a.back().p.z, 5.0f);
    int moved = 0;
    // The bound i + 1 leaves out the truck, which is last. Crates start at z = 8, so a shift of
    // over half a unit counts.
    for (std::size_t i = 0; i + 1 < a.size(); ++i) moved += a[i].p.z > 8.5f || a[i].p.z < 7.5f;
    EXPECT_GT(moved, 0);
}

// A retry reloads the level's scene: it must play as the first load did, whatever the world
// kept from it (Bullet's trees and pair order, our caches).
TEST(PhysicsDeterminism, ASceneLoadedAgainPlaysAsTheFirstLoad) {
    test::SceneGuard scenes;
    scenes.Register("Pile", BuildPile);
    Engine engine;
    engine.SetPhysics(std::make_unique<PhysicsWorld>());
    std::vector<std::vector<Pose>> runs;
    for (int load = 0; load < 3; ++load) {
        SceneManager::LoadScene("Pile");
        for (int i = 0; i < 300; ++i) engine.Step(0.02);
        runs.push_back(Poses());
    }
    ASSERT_EQ(runs[0].size(), 13u);
    for (int load = 1; load < 3; ++load)
        for (std::size_t i = 0; i < runs[0].size(); ++i)
            // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit-identical floats are the point
            EXPECT_EQ(std::memcmp(&runs[0][i], &runs[static_cast<std::size_t>(load)][i], sizeof(Pose)), 0)
                << "load " << load + 1 << ", body " << i;
}

// A body kept across the load keeps its world and its motion.
TEST(PhysicsDeterminism, ABodyKeptAcrossALoadFallsOn) {
    test::SceneGuard scenes;
    scenes.Register("Empty", [] {});
    Engine engine;
    engine.SetPhysics(std::make_unique<PhysicsWorld>());
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().localPosition = {0, 100, 0};
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    GameObject::DontDestroyOnLoad(ball);
    for (int i = 0; i < 50; ++i) engine.Step(0.02);
    const float before = ball.transform().position().y;
    SceneManager::LoadScene("Empty");
    engine.Step(0.02);
    engine.Step(0.02);
    // Falling at about 10 m/s after a second: two more steps take it 0.4 m further, not 0.
    EXPECT_LT(ball.transform().position().y, before - 0.3f);
}

}  // namespace
}  // namespace kh
