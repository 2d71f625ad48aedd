/*
 * Sets up the vehicles that belong to no level: a row of hidden demo trucks in a far corner of the
 * map, and cars that roam a square loop in free drive. The roaming cars are handed to a spawner as
 * prefabs, together with the path they share, so none is created here. The two sites lie on
 * opposite sides of the map in x, which keeps them apart.
 */
#include "content/ScenesBuild.h"
#include "effects/DemoTruckController.h"
#include "effects/EnemySelfCreater.h"
#include "effects/IndicatorController.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AICar.h"
#include "platform/vehicle/WaypointPath.h"

namespace kh::content::scenes {

namespace {

// Far from every level's course and free drive's coins.
const Vector3 kDemoYard{-900, 0, -900};
const Vector3 kRoamingLoop{900, 0, -900};

Prefab RoamingCar(const std::string& name, const std::string& paint, const std::function<float(float, float)>& ground) {
    // Both values are captured by copy because the prefab outlives this call.
    return Prefab(name, [paint, ground](GameObject& root) {
        root.AddComponent<Rigidbody>().SetKinematic(true);
        auto& box = root.AddComponent<BoxCollider>();
        box.size = {2, 1.5f, 4.2f};
        box.center = {0, 0.75f, 0};
        root.AddComponent<MeshRenderer>().material = {paint};
        // The body colour is picked by the paint's name: van_paint gives off-white and any other
        // name gives purple.
        looks::CarLook(root, paint == "van_paint" ? Rgba{0.85f, 0.85f, 0.82f, 1} : Rgba{0.6f, 0.15f, 0.5f, 1}, box.size);
        auto& driver = root.AddComponent<AICar>();
        driver.speed = 9;
        driver.ground = ground;
        // The opponent marker shows only outside the profile's mode 1.
        auto& marker = GameObject::Create("OpponentIndicator", &root.transform());
        marker.transform().localPosition = {0, 3, 0};
        looks::Show(marker, MeshShape::Cone, {0.8f, 1.2f, 0.8f}, looks::Paint("opponent_marker", {1, 0.3f, 0.1f, 1}, SurfacePattern::Plain, 0.8f))
            .turn = Quaternion::Euler(180, 0, 0);
        marker.AddComponent<IndicatorController>();
    });
}

}  // namespace

void BuildDemoTrucks(std::size_t trucks) {
    auto& yard = GameObject::Create("DemoTrucks");
    yard.transform().SetPosition(kDemoYard);
    auto& demo = yard.AddComponent<DemoTruckController>();
    for (std::size_t i = 0; i < trucks; ++i) {
        auto& model = Child(yard, "DemoTruck" + std::to_string(i + 1), false);
        // Trucks stand 6 units apart, so the third is at x -888. They start hidden, and the
        // controller holds them in this order.
        model.transform().localPosition = {static_cast<float>(i) * 6, 0, 0};
        model.AddComponent<MeshRenderer>().material = {"truck_paint"};
        demo.DemoTruck.emplace_back(&model);
    }
}

void BuildRoamingCars(GameObject& freeMode, const TerrainDesign& terrain) {
    // An empty road design is passed, so the height comes from the terrain.
    const auto ground = GroundOf(RoadDesign{}, terrain);
    auto& loop = Child(freeMode, "RoamingLoop");
    auto& path = loop.AddComponent<WaypointPath>();
    // The corners go round the square in order, which makes each leg 60 long. Swapping two would
    // send the cars across the middle.
    for (const Vector3 d : {Vector3{0, 0, 0}, Vector3{60, 0, 0}, Vector3{60, 0, 60}, Vector3{0, 0, 60}})
        path.points.push_back(kRoamingLoop + d +
                              Vector3{0, terrain.HeightAt(kRoamingLoop.x + d.x, kRoamingLoop.z + d.z), 0});
    auto& spawner = Child(freeMode, "RoamingCarSpawner");
    spawner.transform().SetPosition(path.points.front());
    auto& creator = spawner.AddComponent<EnemySelfCreater>();
    creator.eneyVehicle = {RoamingCar("RoamingPickup", "pickup_paint", ground),
                           RoamingCar("RoamingVan", "van_paint", ground)};
    // The prefabs carry no path of their own, so the spawner has to hold it.
    creator.waypointsContainer = &path;
}

}  // namespace kh::content::scenes
