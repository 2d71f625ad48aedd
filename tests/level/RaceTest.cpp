/*
 * Checks lap counting, race places, the finish area and the computer cars. Race loads a level,
 * adds a checker, a line and a finish area by code, and finds the truck's two tagged colliders;
 * its tests then call the trigger hooks directly. The checker must be crossed before the line or
 * the area, since that crossing is what makes the next one valid. Results are read from
 * LevelsManager, the HUD and the static MConstants flags. The last test runs the content's own lap
 * race and lets the physics step report the crossings.
 */
#include <gtest/gtest.h>

#include "level/ExplosionController.h"
#include "level/FinishLineController.h"
#include "level/FinishPointMechanism.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/AICar.h"
#include "support/SceneRig.h"

namespace {

using kh::test::SceneRig;
using kh::test::StraightLevel;

// The pointers are borrowed from the scene held by rig, so they must not be used after the Race is
// gone.
struct Race {
    SceneRig rig{false};
    FinishPointMechanism* checker = nullptr;
    FinishPointMechanism* line = nullptr;
    FinishLineController* area = nullptr;
    kh::Collider* truckCollider = nullptr;
    kh::Collider* truckTrigger = nullptr;

    // The flag decides how a crash ends: with an explosion object the game-over menu comes five
    // seconds later, without one it comes at once.
    explicit Race(bool withExplosion) {
        rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
        rig.PressStart();
        rig.engine.Build([&] {
            auto& c = kh::GameObject::Create("Checker");
            checker = &c.AddComponent<FinishPointMechanism>();
            // The checker and the line are the same component type; in this setup the flag is what
            // sets them apart.
            checker->isfinishLineCorectChecker = true;
            checker->hurdle = &kh::GameObject::Create("Hurdle");
            line = &kh::GameObject::Create("Line").AddComponent<FinishPointMechanism>();
            auto& a = kh::GameObject::Create("FinishArea");
            area = &a.AddComponent<FinishLineController>();
            area->cylinder = &kh::GameObject::Create("Cylinder");
            if (withExplosion) {
                auto& wreck = kh::GameObject::Create("Wreck");
                auto& boom = wreck.AddComponent<ExplosionController>();
                boom.particle = &kh::GameObject::Create("Fire", &wreck.transform());
                // Switched off at the start, so finding it active later shows that the crash lit
                // it.
                boom.particle->SetActive(false);
            }
        });
        // The two colliders are told apart by tag. If a tag is missing its pointer stays null, and
        // the tests that dereference it would break.
        for (auto* col : rig.truck().GetComponentsInChildren<kh::BoxCollider>()) {
            if (col->CompareTag("PlayerCollider")) truckCollider = col;
            if (col->CompareTag("PlayerTrigger")) truckTrigger = col;
        }
    }
    // The order matters: the line on its own does not count a lap for the player.
    void Lap() {
        checker->OnTriggerEnter(*truckCollider);
        line->OnTriggerEnter(*truckCollider);
    }
    // The tagged collider sits on a child object, so a hook that receives it has to reach the
    // AICar through the parent.
    kh::AICar& Car(const char* name) {
        auto& o = kh::GameObject::Create(name);
        auto& car = o.AddComponent<kh::AICar>();
        auto& body = kh::GameObject::Create("Body", &o.transform());
        body.tag = "AICarCollider";
        body.AddComponent<kh::BoxCollider>();
        return car;
    }
    // Needs a car made by Car, as the result of the search is dereferenced without a check.
    kh::Collider& CarCollider(kh::AICar& car) { return *car.GetComponentInChildren<kh::BoxCollider>(); }
};

TEST(LapRace, LapsCountOnValidCrossingsAndTheThirdEndsTheRaceWithThePlayersPlace) {
    Race race(false);
    auto& manager = *LevelsManager::instance;
    ASSERT_EQ(manager.currentLevelsNumbersOfLaps, 2);
    auto& fast = race.Car("fast");
    // Computer cars need no checker, so three line crossings make three laps. The third goes
    // beyond the two laps of the race, which puts the car in its brake zone and counts it as
    // finished ahead of the player.
    for (int i = 0; i < 3; ++i) race.line->OnTriggerEnter(race.CarCollider(fast));
    EXPECT_EQ(fast.currentLap, 3);
    EXPECT_TRUE(fast.inBrakeZone);
    EXPECT_EQ(manager.totalVehicleReachedBeforePlayer, 1);
    auto& slow = race.Car("slow");
    race.line->OnTriggerEnter(race.CarCollider(slow));
    race.checker->OnTriggerEnter(race.CarCollider(slow));  // the checker never counts cars
    EXPECT_EQ(slow.currentLap, 1);

    race.line->OnTriggerEnter(*race.truckCollider);
    EXPECT_EQ(manager.PlayerLaps, 0) << "no checker first: nothing counts";
    // The first valid lap, because the line crossing before it was ignored: PlayerLaps goes from 0
    // to 1 and the text reads 1/2.
    race.Lap();
    EXPECT_EQ(race.rig.hud().lapText[0]->text, "1/2 Lap");
    EXPECT_TRUE(race.rig.hud().LapCompleteGo->activeSelf());
    EXPECT_FALSE(race.checker->hurdle->activeSelf());
    race.rig.engine.StepFor(2.05, 0.02);
    EXPECT_FALSE(race.rig.hud().LapCompleteGo->activeSelf()) << "the banner shows for 2 s";
    race.Lap();
    EXPECT_EQ(race.rig.hud().lapText[0]->text, "2/2 Lap");
    EXPECT_FALSE(MConstants::isGameOver);
    // The race ends on the crossing that takes PlayerLaps to 3, past the two laps shown, and not
    // when the text reaches 2/2. One car has finished already, so the place is 1 + 1 = 2; the slow
    // car, with one lap, does not count.
    race.Lap();
    EXPECT_EQ(manager.PlayerLaps, 3);
    EXPECT_EQ(manager.PlayerPosition, 2) << "one computer car finished before the player";
    EXPECT_FALSE(MConstants::isPlayerWin) << "second place does not win the race";
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(race.rig.hud().gameOverMenu->activeSelf());
}

TEST(LapRace, FirstOverTheLineWinsTheRace) {
    Race race(false);
    // No computer car exists here, so the place is 0 + 1 = 1.
    for (int i = 0; i < 3; ++i) race.Lap();
    EXPECT_EQ(LevelsManager::instance->PlayerPosition, 1);
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_TRUE(race.rig.hud().gameOverMenu->activeSelf());
}

TEST(LapRace, TheLevelSwitchesItsComputerCarsOffUnderTheLegacyRaceMode) {
    for (int currentMode : {1, 0}) {
        SceneRig rig(false);
        rig.profile().CurrentMode = currentMode;
        rig.Load(kh::content::LoadSceneDesign(kh::content::kOffroadLevels), GAME_MODES::LEVEL, 5);  // the lap race
        auto& cars = rig.level().smartCarList;
        // Without this an empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(cars.empty());
        for (auto& car : cars) EXPECT_EQ(car->gameObject().activeSelf(), currentMode != 1) << "CurrentMode " << currentMode;
    }
}

TEST(LapRace, ComputerCarsDriveTheirLoopAndStopInTheBrakeZone) {
    kh::Engine engine;
    kh::WaypointPath* path = nullptr;
    kh::AICar* car = nullptr;
    engine.Build([&] {
        path = &kh::GameObject::Create("path").AddComponent<kh::WaypointPath>();
        // A square loop with sides of 20. The car starts at the origin, so the first waypoint lies
        // straight ahead along z.
        path->points = {{0, 0, 20}, {20, 0, 20}, {20, 0, 0}, {0, 0, 0}};
        car = &kh::GameObject::Create("car").AddComponent<kh::AICar>();
        car->path = path;
        car->speed = 10;
    });
    engine.StepFor(1, 0.02);
    // One second at speed 10 is half of the first side.
    EXPECT_NEAR(car->transform().position().z, 10, 0.3);
    engine.StepFor(2.5, 0.02);
    // After 3.5 s the car has about 35 units behind it, 20 along z and the rest along x; the loose
    // bound leaves room for the way it takes the corner.
    EXPECT_GT(car->transform().position().x, 2) << "turned the corner";
    car->inBrakeZone = true;
    const kh::Vector3 at = car->transform().position();
    engine.StepFor(1, 0.02);
    EXPECT_EQ(car->transform().position(), at);
    // Driving is switched off and the brake flag cleared together, so the second standstill can
    // come only from SetDrivingEnabled.
    car->SetDrivingEnabled(false);
    car->inBrakeZone = false;
    engine.StepFor(1, 0.02);
    EXPECT_EQ(car->transform().position(), at) << "driving off: it stands";
}

TEST(LapRace, AValidArrivalInTheFinishAreaStopsTheClockAndStartsTheParking) {
    Race race(false);
    // This crossing makes the arrival valid; without it the same entry into the area counts as a
    // crash.
    race.checker->OnTriggerEnter(*race.truckCollider);
    race.area->OnTriggerEnter(*race.truckCollider);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(race.rig.hud().parkingProgress->activeSelf());
    // The text has a resolution of one second, so a clock that was still running would show a
    // different text after the full second below.
    const std::string clock = race.rig.clock();
    race.rig.engine.StepFor(1, 0.02);
    EXPECT_EQ(race.rig.clock(), clock);
    // The stay hook is called by hand at about 1 s and again at about 2.1 s after the entry, one
    // call on each side of the two-second limit.
    race.area->OnTriggerStay(*race.truckCollider);
    EXPECT_TRUE(race.area->cylinder->activeSelf());
    race.rig.engine.StepFor(1.1, 0.02);
    race.area->OnTriggerStay(*race.truckCollider);
    EXPECT_FALSE(race.area->cylinder->activeSelf()) << "hidden after 2 s in the area";
    EXPECT_FALSE(race.rig.hud().gameOverMenu->activeSelf());
}

TEST(LapRace, EnteringTheAreaWithoutAValidCrossingIsACrashThatEndsTheRunFiveSecondsLater) {
    Race race(true);
    // Set to true first, so that the check below proves the crash clears it.
    MConstants::isPlayerWin = true;
    race.area->OnTriggerEnter(*race.truckTrigger);
    auto* boom = kh::GameObject::FindObjectOfType<ExplosionController>();
    EXPECT_TRUE(boom->particle->activeSelf());
    EXPECT_FALSE(MConstants::isPlayerWin);
    // 4.9 s and then 5.1 s after the crash, on either side of the five-second delay.
    race.rig.engine.StepFor(4.9, 0.02);
    EXPECT_FALSE(race.rig.hud().gameOverMenu->activeSelf());
    race.rig.engine.StepFor(0.2, 0.02);
    EXPECT_TRUE(race.rig.hud().gameOverMenu->activeSelf());
    EXPECT_EQ(race.rig.hud().ReasonToFail->text, "CRASHED!");
}

TEST(LapRace, WithoutAnExplosionObjectTheCrashEndsTheRunAtOnce) {
    Race race(false);
    // No engine step follows: the menu must be up when the hook returns.
    race.area->OnTriggerEnter(*race.truckTrigger);
    EXPECT_TRUE(race.rig.hud().gameOverMenu->activeSelf());
    EXPECT_FALSE(MConstants::isPlayerWin);
}

}  // namespace

namespace {

// The content's lap race in the real physics: the truck is put through the checker and then
// parked in the finish area.
TEST(LapRaceScene, AParkedArrivalInTheFinishAreaEndsTheRunOnTheGameOverScreen) {
    SceneRig rig;
    rig.Load(kh::content::LoadSceneDesign(kh::content::kOffroadLevels), GAME_MODES::LEVEL, 5);
    rig.PressStart();
    auto* area = FinishLineController::instance.get();
    ASSERT_NE(area, nullptr);
    // Teleporting would leave the load behind to fall on "Land": the race is run without it.
    for (auto* piece : kh::GameObject::FindGameObjectsWithTag("Goods")) piece->SetActive(false);
    // Puts the truck upright one unit above the point and clears both velocities, since changing
    // the position alone would let it carry its old motion into the next place.
    auto place = [&](const kh::Vector3& at) {
        rig.truck().transform().SetPosition(at + kh::Vector3{0, 1, 0});
        rig.truck().transform().SetRotation(kh::Quaternion::identity());
        rig.truckBody().SetVelocity(kh::Vector3::zero());
        rig.truckBody().SetAngularVelocity(kh::Vector3::zero());
    };
    place(kh::GameObject::Find("FinishChecker")->transform().position());
    // Half a second of physics gives the world time to report the overlap. The assertion after it
    // matters because an arrival without a valid crossing would end as a crash, not as parking.
    rig.engine.StepFor(0.5, 0.02);
    ASSERT_TRUE(area->isValidFinishLineCrossing);
    place(area->transform().position());
    rig.engine.StepFor(0.5, 0.02);
    EXPECT_TRUE(rig.hud().parkingProgress->activeSelf());
    EXPECT_FALSE(rig.hud().gameOverMenu->activeSelf()) << "parking takes its time";
    // Brings the time since the arrival to 5.5 s, by which parking has finished and its progress
    // display is gone.
    rig.engine.StepFor(5, 0.02);
    EXPECT_TRUE(rig.hud().gameOverMenu->activeSelf());
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(rig.hud().parkingProgress->activeSelf());
}

}  // namespace
