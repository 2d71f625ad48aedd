/*
 * Checks the cargo pickup cut-scene and a traffic car's stopper in a loaded scene. The trigger
 * handlers are called directly with the truck's collider, so the truck never has to drive into a
 * zone. The engine is then stepped in 0.02 s frames to let timers and physics run. Time limits are
 * bracketed by one check just before the expected moment and one just after, so the step lengths
 * in a test add up and can't be changed singly.
 */
#include <gtest/gtest.h>

#include "level/GoodsBehaviourController.h"
#include "level/PickPassengers.h"
#include "level/stopmovement.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/TrafficCar.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// Keeps the truck "in" the zone: the stay hook each physics step, as the physics world does.
struct StayInZone : kh::Script {
    // Both stay null until Enter() fills them in after AddComponent, hence the check in
    // FixedUpdate.
    PickPassengers* zone = nullptr;
    kh::Collider* truck = nullptr;
    void FixedUpdate() override {
        if (zone && truck) zone->OnTriggerStay(*truck);
    }
};

struct PickupRun {
    SceneRig rig{false};
    PickPassengers* zone = nullptr;

    // The level must be loaded before the search, since the zone is part of the scene it builds.
    explicit PickupRun(bool crane, float animationTime = 6) {
        auto l = StraightLevel(1);
        l.isPickUpLevel = true;
        l.goodType = GOODS_TYPES::BOX_GOODS;
        l.pickup = kh::content::PickupDesign{{{100, 0, 30}, 0}, crane, animationTime};
        rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
        rig.PressStart();
        zone = kh::GameObject::FindObjectOfType<PickPassengers>();
    }
    // One enter call, then a stay call each physics step from the helper object. Nothing removes
    // that object, so the stay calls go on through the cut-scene too.
    void Enter() {
        zone->OnTriggerEnter(rig.truckCollider());
        auto& stay = kh::GameObject::Create("stay").AddComponent<StayInZone>();
        stay.zone = zone;
        stay.truck = &rig.truckCollider();
    }
    bool Controllable() { return rig.truck().GetComponent<kh::VehicleController>()->canControl; }
    bool LoadShown() {
        // The index is fixed and does not follow the goodType set in the constructor.
        return rig.truck().GetComponent<GoodsBehaviourController>()->GoodsItemList[5]->activeSelf();
    }
};

TEST(PickUp, TheZoneStopsTheTruckAtOnceAndThePlainCutSceneReturnsControlOneSecondLater) {
    // animationTime is left at 6 here, yet control is back after one second: the plain variant
    // does not wait for it.
    PickupRun run(false);
    EXPECT_FALSE(MConstants::isPassengerPicked);
    EXPECT_FALSE(run.LoadShown());
    run.Enter();
    EXPECT_TRUE(run.rig.truckBody().isKinematic()) << "stops where it is";
    EXPECT_TRUE(run.rig.hud().pickProgress->activeSelf());
    run.rig.engine.StepFor(0.30, 0.02);
    EXPECT_FALSE(run.zone->triggered());
    run.rig.engine.StepFor(0.10, 0.02);
    EXPECT_TRUE(run.zone->triggered()) << "about 0.37 s of physics time";
    EXPECT_FALSE(run.Controllable());
    EXPECT_EQ(run.rig.truckBody().constraints, 26);
    EXPECT_TRUE(run.rig.hud().blackImage->activeSelf());
    EXPECT_TRUE(run.zone->innerCam->GetComponent<kh::Camera>()->enabled);
    // Steps so far total 1.35 s. With the trigger at about 0.37 s, release is due near 1.37 s, so
    // the next 0.1 s crosses it.
    run.rig.engine.StepFor(0.95, 0.02);
    EXPECT_FALSE(MConstants::isPassengerPicked);
    run.rig.engine.StepFor(0.1, 0.02);
    EXPECT_TRUE(MConstants::isPassengerPicked);
    EXPECT_TRUE(run.Controllable());
    EXPECT_FALSE(run.rig.truckBody().isKinematic());
    EXPECT_EQ(run.rig.truckBody().constraints, 0);
    EXPECT_TRUE(run.LoadShown());
    EXPECT_FALSE(run.zone->GoodsToPick->activeSelf());
    EXPECT_FALSE(run.zone->innerCam->GetComponent<kh::Camera>()->enabled);
}

TEST(PickUp, TheCraneVariantTakesItsAnimationTimeWithItsSoundAndRestoresTheHoodView) {
    PickupRun run(true, 6);
    auto* cam = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
    // Starts in the hood view, so that both the switch away and the return can be seen.
    cam->ChangeCamera();
    ASSERT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::FPS);
    run.Enter();
    run.rig.engine.StepFor(0.4, 0.02);
    ASSERT_TRUE(run.zone->triggered());
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::TPS) << "out of the hood view for the cut-scene";
    run.rig.engine.StepFor(1.02, 0.02);
    EXPECT_TRUE(run.zone->LoaderObject->enabled);
    EXPECT_TRUE(run.zone->CrainSound->enabled());
    EXPECT_EQ(run.zone->CrainSound->playCount, 1);
    // 0.4 + 1.02 + 5.9 = 7.32 s, just short of the release due at about 0.37 + 1 + 6 = 7.37 s; the
    // next 0.15 s passes it.
    run.rig.engine.StepFor(5.9, 0.02);
    EXPECT_FALSE(run.Controllable()) << "still loading at 6.9 s";
    run.rig.engine.StepFor(0.15, 0.02);
    EXPECT_TRUE(run.Controllable()) << "released 1 + 6 s after the trigger";
    EXPECT_FALSE(run.zone->CrainSound->enabled());
    EXPECT_EQ(cam->cameraMode(), kh::VehicleCamera::CameraMode::FPS) << "back in the hood view";
    EXPECT_TRUE(MConstants::isPassengerPicked);
}

TEST(PickUp, LeavingTheZoneEmptiesTheFill) {
    PickupRun run(false);
    // Called by hand rather than through Enter(), whose helper would go on sending stay calls
    // after the exit.
    run.zone->OnTriggerEnter(run.rig.truckCollider());
    run.zone->OnTriggerStay(run.rig.truckCollider());
    auto* radial = run.rig.hud().pickProgress->GetComponent<kh::Image>();
    EXPECT_GT(radial->fillAmount, 0);
    run.zone->OnTriggerExit(run.rig.truckCollider());
    EXPECT_EQ(radial->fillAmount, 0);
    EXPECT_FALSE(radial->enabled);
    // Well over the 0.37 s that a full stay takes, so a fill still running would have triggered.
    run.rig.engine.StepFor(1, 0.02);
    EXPECT_FALSE(run.zone->triggered());
}

TEST(Traffic, ACarStandsWhileTheTruckIsInItsStopperAndDrivesOnWhenItLeaves) {
    SceneRig rig(false);
    auto l = StraightLevel(1);
    l.traffic.push_back({{130, 0, 50}, 270});
    rig.LoadLevels({l}, GAME_MODES::LEVEL, 1);
    auto* car = kh::GameObject::FindObjectOfType<kh::TrafficCar>();
    auto* stopper = kh::GameObject::FindObjectOfType<stopmovement>();
    ASSERT_TRUE(car && stopper);
    rig.engine.StepFor(1, 0.02);
    const float moved = car->travelled;
    // Proves that the car drives at all; without it, the standing check below could pass on a car
    // that never moved.
    EXPECT_GT(moved, 5);
    stopper->OnTriggerEnter(rig.truckCollider());
    rig.engine.StepFor(1, 0.02);
    EXPECT_FLOAT_EQ(car->travelled, moved);
    stopper->OnTriggerExit(rig.truckCollider());
    rig.engine.StepFor(1, 0.02);
    EXPECT_GT(car->travelled, moved + 5);
}

}  // namespace
