/*
 * Builds the parts that a lap race has in place of a checkpoint chain, all below the level's root
 * except for the progress display, which goes on the shared HUD. One waypoint path serves each
 * computer car, and its first point also fixes the starting grid. The cars are added to the
 * level's list with driving switched off, so they wait on the grid until the level starts them.
 */
#include "content/ParkingProgress.h"
#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "level/HudMenuManager.h"
#include "level/ExplosionController.h"
#include "level/FinishLineController.h"
#include "level/FinishPointMechanism.h"
#include "level/Level.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AICar.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh::content::scenes {

// A lap race: the loop, the checker and the line across it, the finish area beside the
// line, the prepared wreck that blows up in a crash, and the computer cars.
void BuildRace(GameObject& levelObj, Level& level, const LevelDesign& design, const TerrainDesign& terrain,
               HudMenuManager& hud, const MaterialsDesign& materials, looks::Climate climate) {
    // The design must hold a race. BuildLevel tests for that before it calls this.
    const RaceDesign& race = *design.race;
    auto& pathObj = Child(levelObj, "RacePath");
    auto& path = pathObj.AddComponent<WaypointPath>();
    path.points = race.waypoints;
    LayRoadWhenShown(levelObj, design, materials, climate);

    // Four units wider than the road, so a truck up to 2 units off either edge still goes through
    // the trigger.
    auto& checker = TriggerBox(levelObj, "FinishChecker", race.checker, {kRoadWidth + 4, 4, 2});
    auto& check = checker.AddComponent<FinishPointMechanism>();
    // The checker and the finish line run the same script. This flag, set on the checker alone, is
    // what tells them apart.
    check.isfinishLineCorectChecker = true;
    auto& hurdle = Child(checker, "Hurdle");
    looks::Show(hurdle, MeshShape::Box, {kRoadWidth, 1.2f, 0.5f}, looks::Paint("barrier", {0.9f, 0.12f, 0.1f, 1}, SurfacePattern::Stripes))
        .offset = {0, 0.6f, 0};
    check.hurdle = &hurdle;
    TriggerBox(levelObj, "FinishLine", race.line, {kRoadWidth + 4, 4, 2}).AddComponent<FinishPointMechanism>();
    auto& area = TriggerBox(levelObj, "FinishArea", race.area, {12, 4, 12});
    auto& finish = area.AddComponent<FinishLineController>();
    auto& cylinder = Child(area, "ParkingMarker");
    looks::Show(cylinder, MeshShape::Cylinder, {10, 0.3f, 10}, looks::Paint("parking_marker", {0.2f, 0.9f, 0.35f, 0.5f}, SurfacePattern::Plain, 0.5f))
        .offset = {0, 0.45f, 0};
    finish.cylinder = &cylinder;
    // The HUD object must exist by now. The script and the image it fills are both added to that
    // object, while the marker belongs to the level.
    auto& parking = hud.parkingProgress->AddComponent<ParkingProgress>();
    parking.marker = &cylinder;
    parking.fill = &hud.parkingProgress->AddComponent<Image>();

    auto& wreck = Child(levelObj, "Wreck");
    wreck.transform().SetPosition(race.explosion);
    auto& boom = wreck.AddComponent<ExplosionController>();
    auto& hull = Child(wreck, "Hull");
    looks::Show(hull, MeshShape::Box, {2, 1.2f, 4.2f}, looks::Paint("wreck", {0.35f, 0.22f, 0.15f, 1}, SurfacePattern::Mottled), true).offset = {0, 0.6f, 0};
    boom.partsToDeactive.push_back(&hull);
    for (int i = 0; i < 3; ++i) {
        auto& part = Child(wreck, "Part" + std::to_string(i + 1));
        // The three parts sit at x -1, 0 and 1. They are 0.8 wide, so 0.2 is left between
        // neighbours and they do not start out overlapping.
        part.transform().localPosition = {static_cast<float>(i) - 1.0f, 0.5f, 0};
        part.AddComponent<Rigidbody>().mass = 30;
        part.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        boom.partsToExplode.push_back(&part);
    }
    auto& fire = Child(wreck, "Fire", false);
    looks::Show(fire, MeshShape::Cone, {2.5f, 4, 2.5f}, looks::Paint("fire", {1, 0.45f, 0.05f, 0.75f}, SurfacePattern::Plain, 1)).offset = {0, 2, 0};
    // The sound is tied to the fire being shown, so the fire has to start hidden.
    AddSoundOnShow(fire, "explosion");
    boom.particle = &fire;

    const auto ground = GroundOf(design.road, terrain);
    for (int i = 0; i < race.aiCars; ++i) {
        auto& car = Child(levelObj, "ComputerCar" + std::to_string(i + 1));
        // A staggered grid behind the first waypoint: the cars go to x -4, 4, -4 and z -8, -16,
        // -24 from it. The offsets follow the world's axes and not the path, so the list of
        // waypoints must not be empty and its first leg should lead towards positive z.
        Vector3 at = race.waypoints.front() + Vector3{(i % 2 ? 4.0f : -4.0f), 0, -8.0f * static_cast<float>(i + 1)};
        at.y = ground(at.x, at.z);
        car.transform().SetPosition(at);
        car.AddComponent<Rigidbody>().SetKinematic(true);
        auto& ai = car.AddComponent<AICar>();
        ai.ground = ground;
        ai.path = &path;
        ai.SetDrivingEnabled(false);  // switched on one by one when the countdown ends
        // The collider and its tag sit on a child, while the rigidbody stays on the car. A contact
        // therefore finds the tag on the body object, not on the car itself.
        auto& body = Child(car, "Body");
        body.tag = "AICarCollider";
        auto& box = body.AddComponent<BoxCollider>();
        box.size = {2, 1.5f, 4.2f};
        box.center = {0, 0.75f, 0};
        looks::CarLook(car, {0.95f, 0.55f, 0.05f, 1}, box.size);
        level.smartCarList.push_back(&ai);
    }
}

}  // namespace kh::content::scenes
