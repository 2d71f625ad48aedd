#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "effects/CustomSkidMarks.h"
#include "effects/EnemySelfCreater.h"
#include "effects/StartHider.h"
#include "effects/stopits.h"
#include "level/stopmovement.h"
#include "platform/Random.h"
#include "platform/Rendering.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/AICar.h"
#include "platform/vehicle/Skidmarks.h"
#include "support/Checked.h"
#include "support/SceneRig.h"

namespace {

using namespace kh;

// A child of `parent` by name, shown or not.
GameObject& ChildNamed(GameObject& parent, const std::string& name) {
    for (Transform* t : parent.transform().children())
        if (t->gameObject().name == name) return t->gameObject();
    throw std::logic_error("no child " + name + " under " + parent.name);
}

void RunFor(Engine& engine, double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.Step(0.02);
}

// Three seconds into the scene the yard shows the model of the truck the player drives.
TEST(DrivingSceneHelpers, TheDemoYardShowsThePlayersTruckThreeSecondsIn) {
    test::SceneRig rig(false);
    rig.profile().CurrentSelectedVehicle = 3;
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    GameObject& yard = test::Checked(GameObject::Find("DemoTrucks"));
    auto shown = [&] {
        std::vector<int> on;
        for (int n = 1; n <= 5; ++n)
            if (ChildNamed(yard, "DemoTruck" + std::to_string(n)).activeSelf()) on.push_back(n);
        return on;
    };
    RunFor(rig.engine, 2.9);
    EXPECT_TRUE(shown().empty());
    RunFor(rig.engine, 0.2);
    EXPECT_EQ(shown(), std::vector<int>{3});
}

// The driving camera draws props (layer 9) only within 100 and scenery (layer 14) within 150;
// every other layer to its far plane.
TEST(DrivingSceneHelpers, TheCameraCullsLayersNineAndFourteenNearbyAndNothingElse) {
    test::SceneRig rig(false);
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    const Camera& camera = test::Checked(test::Checked(GameObject::Find("Main Camera")).GetComponent<Camera>());
    for (std::size_t layer = 0; layer < Camera::kLayers; ++layer)
        EXPECT_EQ(camera.layerCullDistances[layer], layer == 9 ? 100 : layer == 14 ? 150 : 0) << "layer " << layer;
}

// The barrier past the finish stands where its spawner stands, turned as it is: here across a
// road that ends on a slant.
TEST(DrivingSceneHelpers, TheRoadEndBarrierIsSpawnedAtItsSpawnersPlaceAndTurn) {
    test::SceneRig rig(false);
    auto level = test::StraightLevel(1);
    level.finish.position += Vector3{30, 0, 0};
    rig.LoadLevels({level}, GAME_MODES::LEVEL, 1);
    const Transform& end = test::Checked(GameObject::Find("RoadEnd")).transform();
    const Transform& barrier = test::Checked(GameObject::Find("RoadBarrier(Clone)")).transform();
    ASSERT_GT(std::abs(end.forward().x), 0.3f) << "a slanted road end";
    EXPECT_LT(Vector3::Distance(barrier.position(), end.position()), 1e-4f);
    EXPECT_LT(Vector3::Distance(barrier.forward(), end.forward()), 1e-5f);
}

// Free drive's roaming car carries an opponent marker that shows only outside the profile's mode 1.
TEST(DrivingSceneHelpers, TheOpponentMarkerHidesOnlyInTheProfilesModeOne) {
    for (const auto& [mode, shown] : std::map<int, bool>{{0, true}, {1, false}, {2, true}}) {
        test::SceneRig rig(false);
        rig.profile().CurrentMode = mode;
        rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::FREE, 1, true);
        const auto cars = GameObject::FindObjectsOfType<AICar>();
        ASSERT_EQ(cars.size(), 1u) << "mode " << mode;
        EXPECT_EQ(ChildNamed(cars[0]->gameObject(), "OpponentIndicator").activeSelf(), shown) << "mode " << mode;
    }
}

// The spawner picks either template, puts the copy one unit above itself with its own turn
// and sends it along its route.
TEST(DrivingSceneHelpers, TheComputerCarSpawnerPicksEitherTemplateAboveItselfOnItsRoute) {
    Engine engine;
    WaypointPath* route = nullptr;
    auto car = [](const std::string& name) {
        // Its driving off, so the spawned pose stays to be read.
        return Prefab(name, [](GameObject& root) { root.AddComponent<AICar>().SetDrivingEnabled(false); });
    };
    engine.Build([&] {
        route = &GameObject::Create("Route").AddComponent<WaypointPath>();
        route->points = {{0, 0, 0}, {50, 0, 0}};
    });
    Random::InitState(7);
    std::map<std::string, int> picked;
    for (int i = 0; i < 20; ++i) {
        const Vector3 at{static_cast<float>(i) * 10, 2, -3};
        const Quaternion turn = Quaternion::Euler(0, 40, 0);
        engine.Build([&] {
            auto& spawner = GameObject::Create("Spawner");
            spawner.transform().SetPosition(at);
            spawner.transform().SetRotation(turn);
            auto& creator = spawner.AddComponent<EnemySelfCreater>();
            creator.eneyVehicle = {car("Pickup"), car("Van")};
            creator.waypointsContainer = route;
        });
        const auto before = GameObject::FindObjectsOfType<AICar>().size();
        engine.Step(0.02);
        const auto cars = GameObject::FindObjectsOfType<AICar>();
        ASSERT_EQ(cars.size(), before + 1);
        AICar* made = nullptr;
        for (AICar* c : cars)
            if (Vector3::Distance(c->transform().position(), at + Vector3::up()) < 1e-4f) made = c;
        ASSERT_NE(made, nullptr) << "one unit above spawner " << i;
        EXPECT_LT(Vector3::Distance(made->transform().forward(), turn * Vector3::forward()), 1e-5f);
        EXPECT_EQ(made->path.get(), route);
        ++picked[made->gameObject().name];
    }
    EXPECT_GT(picked["Pickup(Clone)"], 0);
    EXPECT_GT(picked["Van(Clone)"], 0);
}

// The start gate folds away when the player's driving collider passes into it, and only then.
TEST(DrivingSceneHelpers, TheStartGateHidesOnlyForThePlayersDrivingCollider) {
    for (const char* tag : {"PlayerCollider", "PlayerMain", "AICarCollider"}) {
        Engine engine;
        engine.SetPhysics(std::make_unique<PhysicsWorld>());
        GameObject* gate = nullptr;
        engine.Build([&] {
            gate = &GameObject::Create("StartGate");
            auto& zone = gate->AddComponent<BoxCollider>();
            zone.size = {4, 4, 4};
            zone.isTrigger = true;
            gate->AddComponent<StartHider>();
            auto& falling = GameObject::Create("Falling");
            falling.tag = tag;
            falling.transform().SetPosition({0, 4, 0});
            falling.AddComponent<Rigidbody>();
            falling.AddComponent<BoxCollider>().size = {1, 1, 1};
        });
        RunFor(engine, 1.0);  // falls about 5 m, through the gate
        EXPECT_EQ(gate->activeSelf(), std::string(tag) != "PlayerCollider") << tag;
    }
}

// On a slope, a mark lies 2 fixed steps off its contact point along each axis, on the
// contact's own normal.
TEST(DrivingSceneHelpers, ASkidMarkLiesTwoFixedStepsOffItsContactOnTheContactsNormal) {
    Engine engine;
    engine.SetPhysics(std::make_unique<PhysicsWorld>());
    engine.time().fixedDeltaTime = 0.01f;
    Skidmarks* marks = nullptr;
    WheelCollider* wheel = nullptr;
    CustomSkidMarks* track = nullptr;
    engine.Build([&] {
        marks = &GameObject::Create("Skidmarks").AddComponent<Skidmarks>();
        auto& slope = GameObject::Create("Slope");
        slope.transform().SetRotation(Quaternion::Euler(20, 0, 0));
        slope.AddComponent<BoxCollider>().size = {20, 1, 20};
        auto& cart = GameObject::Create("Cart");
        cart.transform().SetPosition({0, 1.2f, 0});
        cart.AddComponent<Rigidbody>().SetKinematic(true);
        auto& w = GameObject::Create("Wheel", &cart.transform());
        wheel = &w.AddComponent<WheelCollider>();
        track = &w.AddComponent<CustomSkidMarks>();
    });
    for (int i = 0; i < 5; ++i) engine.Step(0.02);
    WheelHit hit;
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    ASSERT_LT(hit.normal.y, 0.95f) << "on the slope";
    ASSERT_GE(track->lastSkidmark, 0);
    const auto& mark = marks->marks().at(static_cast<std::size_t>(track->lastSkidmark));
    EXPECT_LT(Vector3::Distance(mark.position, hit.point + Vector3{0.02f, 0.02f, 0.02f}), 1e-5f);
    EXPECT_LT(Vector3::Distance(mark.normal, hit.normal), 1e-5f);
}

// Every box collider on a traffic group and below it, a switched-off one too, becomes a traffic
// stopper; colliders of other shapes do not.
TEST(DrivingSceneHelpers, EveryBoxColliderOfATrafficGroupBecomesAStopper) {
    Engine engine;
    GameObject *group = nullptr, *off = nullptr, *round = nullptr;
    engine.Build([&] {
        group = &GameObject::Create("Traffic");
        group->AddComponent<BoxCollider>();
        off = &GameObject::Create("Parked", &group->transform());
        off->AddComponent<BoxCollider>();
        off->SetActive(false);
        round = &GameObject::Create("Round", &group->transform());
        round->AddComponent<SphereCollider>();
        group->AddComponent<stopits>();
    });
    engine.Step(0.02);
    EXPECT_NE(group->GetComponent<stopmovement>(), nullptr);
    EXPECT_NE(off->GetComponent<stopmovement>(), nullptr);
    EXPECT_EQ(round->GetComponent<stopmovement>(), nullptr);
}

}  // namespace
