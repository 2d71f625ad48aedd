#include <cmath>

#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"

namespace kh::content::scenes {

namespace {

// A piece landing hard sinks into the road for a step before it is pushed out (a plank tipped
// onto its corner from 5 m sinks about 0.28 m): the road stands high and deep enough that it
// never reaches the "Land" under it, and nothing passes through it.
constexpr float kRoadThickness = 1.0f;
constexpr float kRoadTop = 0.3f;
constexpr float kShoulderRun = 1.5f;  // metres across from the road's edge down to the ground
constexpr float kWaterAboveSurface = 0.8f;

}  // namespace

void BuildGround(const MaterialsDesign& materials) {
    // Everything off the drivable way is "Land": cargo must not touch it.
    auto& ground = GameObject::Create("Ground");
    ground.tag = "Land";
    SetSurface(ground.AddComponent<PlaneCollider>(), materials.land);
    AddRoughGround(ground, 1);
}

// The drivable way: flat strips, a little above the "Land" around them, through `points`.
void BuildRoad(GameObject& level, const std::vector<Vector3>& points, const MaterialsDesign& materials) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 a = points[i], b = points[i + 1];
        const Vector3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        auto& strip = Child(level, "Road" + std::to_string(i + 1));
        strip.transform().SetPosition({(a.x + b.x) / 2, kRoadTop - kRoadThickness / 2, (a.z + b.z) / 2});
        strip.transform().SetRotation(Quaternion::Euler(0, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0));
        auto& box = strip.AddComponent<BoxCollider>();
        box.size = {kRoadWidth, kRoadThickness, length + kRoadWidth};
        SetSurface(box, materials.road);
        strip.AddComponent<MeshRenderer>().material = {"dirt_road"};
        // Sloped shoulders down to the ground on both sides: a wheel rolls on and off the
        // raised road instead of striking a kerb.
        const float slope = std::atan2(kRoadTop, kShoulderRun);
        // From the road's edge down the slope and on below the ground; never above the road.
        const float across = std::sqrt(kRoadTop * kRoadTop + kShoulderRun * kShoulderRun) + 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            auto& shoulder = Child(strip, side < 0 ? "ShoulderLeft" : "ShoulderRight");
            // The middle of its top face, then half the box's depth in under it.
            const Vector3 downhill{side * std::cos(slope), -std::sin(slope), 0};
            const Vector3 normal{side * std::sin(slope), std::cos(slope), 0};
            const Vector3 edge{side * kRoadWidth / 2, kRoadThickness / 2, 0};
            shoulder.transform().localPosition = edge + downhill * (across / 2) - normal * (kRoadThickness / 2);
            shoulder.transform().localRotation = Quaternion::Euler(0, 0, -side * slope * Mathf::Rad2Deg);
            auto& ramp = shoulder.AddComponent<BoxCollider>();
            ramp.size = {across, kRoadThickness, length + kRoadWidth};
            SetSurface(ramp, materials.road);
        }
    }
}

// Water: a trigger volume for the truck and a solid bed that sunk cargo lands on.
void BuildWater(GameObject& level, const BoxDesign& box, int n, const MaterialsDesign& materials) {
    // The volume reaches a little above the surface, so wheels and body wading in touch it.
    BoxDesign volume{box.position + Vector3{0, kWaterAboveSurface, 0}, box.size + Vector3{0, kWaterAboveSurface, 0}, box.heading};
    auto& water = BuildBox(level, "Water" + std::to_string(n), volume, "Water");
    if (auto* v = water.GetComponent<BoxCollider>()) v->isTrigger = true;  // BuildBox gave it one
    water.AddComponent<MeshRenderer>().material = {"water"};
    AddWaterSound(water);
    BoxDesign bed{box.position - Vector3{0, box.size.y, 0}, {box.size.x, 0.2f, box.size.z}, box.heading};
    SetSurface(*BuildBox(level, "WaterBed" + std::to_string(n), bed, "Water").GetComponent<BoxCollider>(),
               materials.waterBed);
}

}  // namespace kh::content::scenes
