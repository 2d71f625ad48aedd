#include <cmath>

#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "effects/WaterSplash.h"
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
constexpr float kGroundSide = 4000;  // the ground's picture reaches into the fog all round

Material RoadOf(looks::Climate climate) {
    switch (climate) {
        case looks::Climate::Snow: return looks::Paint("dirt_road", {0.74f, 0.74f, 0.76f, 1}, SurfacePattern::Road);
        case looks::Climate::Summer: return looks::Paint("dirt_road", {0.5f, 0.47f, 0.42f, 1}, SurfacePattern::Road);
        default: return looks::Paint("dirt_road", {0.6f, 0.5f, 0.36f, 1}, SurfacePattern::Road);
    }
}

Material ShoulderOf(looks::Climate climate) {
    return climate == looks::Climate::Snow ? looks::Paint("shoulder", {0.86f, 0.87f, 0.9f, 1}, SurfacePattern::Mottled)
                                           : looks::Paint("shoulder", {0.52f, 0.46f, 0.36f, 1}, SurfacePattern::Mottled);
}

}  // namespace

void BuildGround(const MaterialsDesign& materials, looks::Climate climate) {
    // Everything off the drivable way is "Land": cargo must not touch it.
    auto& ground = GameObject::Create("Ground");
    ground.tag = "Land";
    SetSurface(ground.AddComponent<PlaneCollider>(), materials.land);
    looks::Show(ground, MeshShape::Plane, {kGroundSide, 1, kGroundSide}, looks::GroundOf(climate));
    AddRoughGround(ground, 1);
}

// The drivable way: flat strips, a little above the "Land" around them, through `points`.
void BuildRoad(GameObject& level, const std::vector<Vector3>& points, const MaterialsDesign& materials, looks::Climate climate) {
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
        looks::Show(strip, MeshShape::Box, box.size, RoadOf(climate));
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
            looks::Show(shoulder, MeshShape::Box, ramp.size, ShoulderOf(climate));
        }
    }
}

// Water: a trigger volume for the truck and a solid bed that sunk cargo lands on.
void BuildWater(GameObject& level, const BoxDesign& box, int n, const MaterialsDesign& materials) {
    // The volume reaches a little above the surface, so wheels and body wading in touch it.
    BoxDesign volume{box.position + Vector3{0, kWaterAboveSurface, 0}, box.size + Vector3{0, kWaterAboveSurface, 0}, box.heading};
    auto& water = BuildBox(level, "Water" + std::to_string(n), volume, "Water");
    if (auto* v = water.GetComponent<BoxCollider>()) v->isTrigger = true;  // BuildBox gave it one
    // The surface only, translucent over the bed; the volume above it is the wading depth.
    looks::Show(water, MeshShape::Box, {box.size.x, box.size.y, box.size.z},
                looks::Paint("water", {0.16f, 0.36f, 0.55f, 0.62f}, SurfacePattern::Mottled))
        .offset = {0, -kWaterAboveSurface / 2, 0};
    auto& splash = Child(level, "Splash" + std::to_string(n), false);
    looks::Show(splash, MeshShape::Cone, {3, 2.5f, 3}, looks::Paint("splash", {0.85f, 0.92f, 1.0f, 0.7f}));
    auto& splashes = water.AddComponent<WaterSplash>();
    splashes.splash = &splash;
    splashes.surfaceHeight = box.position.y;
    AddWaterSound(water);
    BoxDesign bed{box.position - Vector3{0, box.size.y, 0}, {box.size.x, 0.2f, box.size.z}, box.heading};
    auto& bedObj = BuildBox(level, "WaterBed" + std::to_string(n), bed, "Water");
    SetSurface(*bedObj.GetComponent<BoxCollider>(), materials.waterBed);
    looks::Show(bedObj, MeshShape::Box, bed.size, looks::Paint("water_bed", {0.25f, 0.22f, 0.16f, 1}, SurfacePattern::Mottled));
}

}  // namespace kh::content::scenes
