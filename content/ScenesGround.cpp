#include <cmath>
#include <memory>

#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "effects/WaterSplash.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"

namespace kh::content::scenes {

namespace {

constexpr float kWaterAboveSurface = 0.8f;
// A piece landing hard sinks into the road for a step before it is pushed out (a plank tipped
// onto its corner from 5 m sinks about 0.28 m): the road stands high and deep enough over the
// "Land" that it never reaches it, and nothing passes through it.
constexpr float kRoadThickness = 1.0f;
constexpr float kGroundSide = 4000;  // the ground's picture reaches into the fog all round

Material RoadOf(looks::Climate climate, bool snow) {
    const char* name = snow ? "snow_road" : "dirt_road";
    switch (climate) {
        case looks::Climate::Snow: return looks::Paint(name, {0.74f, 0.74f, 0.76f, 1}, SurfacePattern::Road);
        case looks::Climate::Summer: return looks::Paint(name, {0.5f, 0.47f, 0.42f, 1}, SurfacePattern::Road);
        default: return looks::Paint(name, {0.6f, 0.5f, 0.36f, 1}, SurfacePattern::Road);
    }
}

Material ShoulderOf(looks::Climate climate) {
    return climate == looks::Climate::Snow ? looks::Paint("shoulder", {0.86f, 0.87f, 0.9f, 1}, SurfacePattern::Mottled)
                                           : looks::Paint("shoulder", {0.52f, 0.46f, 0.36f, 1}, SurfacePattern::Mottled);
}

}  // namespace

void BuildGround(const TerrainDesign& terrain, const MaterialsDesign& materials, looks::Climate climate) {
    // Everything off the drivable way is "Land": cargo must not touch it.
    auto& ground = GameObject::Create("Ground");
    ground.tag = "Land";
    if (terrain.heights && !terrain.heights->empty()) {
        // The collider's first sample lies at its object's origin; the picture, the same grid,
        // is drawn from the ground's, at the middle of the scene, with a plane a little under it
        // carrying the ground on into the fog past the grid's edge.
        auto& field = GameObject::Create("Terrain", &ground.transform());
        field.tag = "Land";
        field.transform().localPosition = {terrain.origin.x, 0, terrain.origin.z};
        auto& collider = field.AddComponent<TerrainCollider>();
        collider.SetHeights(terrain.columns, terrain.rows, terrain.spacing, terrain.heights);
        SetSurface(collider, materials.land);
        auto grid = std::make_shared<HeightGrid>();
        grid->origin = {terrain.origin.x, 0, terrain.origin.z};
        grid->spacing = terrain.spacing;
        grid->columns = terrain.columns;
        grid->rows = terrain.rows;
        grid->heights = *terrain.heights;
        looks::Show(ground, MeshShape::Terrain, Vector3::one(), looks::GroundOf(climate)).terrain = std::move(grid);
        looks::Part(ground, MeshShape::Plane, {kGroundSide, 1, kGroundSide}, looks::GroundOf(climate), {0, -0.05f, 0});
        AddRoughGround(field, 1);
    } else {
        SetSurface(ground.AddComponent<PlaneCollider>(), materials.land);
        looks::Show(ground, MeshShape::Plane, {kGroundSide, 1, kGroundSide}, looks::GroundOf(climate));
    }
    AddRoughGround(ground, 1);
}

namespace {

struct Stretch {
    std::size_t from, to;  // sections
};

// Runs of sections one flat box can carry: the surface between the run's ends passes within
// a couple of centimetres of every section's middle and banking on the way.
std::vector<Stretch> Runs(const RoadDesign& road, std::size_t pairs) {
    const std::size_t n = road.sections.size();
    auto sec = [&](std::size_t i) -> const RoadSection& { return road.sections[i % n]; };
    std::vector<Stretch> out;
    std::size_t i = 0;
    while (i < pairs) {
        std::size_t j = i + 1;
        for (; j < pairs; ++j) {
            const std::size_t next = j + 1;
            const Vector3 a = sec(i).centre, b = sec(next).centre;
            const float len = Vector3::Distance(a, b);
            if (len > 40) break;
            bool fits = true;
            for (std::size_t k = i + 1; k < next && fits; ++k) {
                const Vector3 c = sec(k).centre;
                const Vector3 d = b - a;
                const float t = Vector3::Dot(c - a, d) / Vector3::Dot(d, d);
                const Vector3 on = a + d * t;
                const float bank = (sec(i).bank + sec(next).bank) / 2;
                fits = Vector3::Distance(on, c) < 0.03f && std::fabs(sec(k).bank - bank) < 0.004f;
            }
            if (!fits) break;
        }
        out.push_back({i, j});
        i = j;
    }
    return out;
}

float Yaw(const Vector3& d) { return std::atan2(d.x, d.z); }

}  // namespace

// The drivable way: boxes along the road's cross-sections, each as long as the surface stays
// flat, with a shoulder box down each side; boxes, not one mesh, so that a thin plank landing
// hard is pushed back out of the road instead of through a surface with no depth to the
// "Land" under it.
void BuildRoad(GameObject& level, const RoadDesign& road, const MaterialsDesign& materials, looks::Climate climate) {
    const std::size_t n = road.sections.size();
    if (n < 2) return;
    const std::vector<Stretch> runs = Runs(road, road.loop ? n : n - 1);
    auto sec = [&](std::size_t i) -> const RoadSection& { return road.sections[i % n]; };
    const float half = road.width / 2;
    const SurfaceDesign& surface = road.snow ? materials.snowRoad : materials.road;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const RoadSection& a = sec(runs[r].from);
        const RoadSection& b = sec(runs[r].to);
        const Vector3 along = b.centre - a.centre;
        const float length = along.magnitude();
        if (length < 1e-3f) continue;
        const Vector3 forward = along / length;
        const float bank = (a.bank + b.bank) / 2;
        const Vector3 right = (((a.right + b.right) * 0.5f).normalized() + Vector3{0, bank, 0}).normalized();
        const Vector3 up = Vector3::Cross(forward, right).normalized();
        const Quaternion turn = Quaternion::LookRotation(forward, up);
        // Long enough at each end to close the wedge a turn to the next box leaves outside.
        float reach = 0.1f;
        for (std::size_t other : {r + runs.size() - 1, r + 1}) {
            if (!road.loop && (other == r + runs.size() - 1 ? r == 0 : r + 1 == runs.size())) continue;
            const Stretch& o = runs[other % runs.size()];
            const float delta = std::fabs(Mathf::DeltaAngle(Yaw(along) * Mathf::Rad2Deg,
                                                            Yaw(sec(o.to).centre - sec(o.from).centre) * Mathf::Rad2Deg));
            reach = std::max(reach, half * std::tan(std::min(delta, 60.0f) * Mathf::Deg2Rad / 2) + 0.1f);
        }
        auto& strip = Child(level, "Road" + std::to_string(r + 1));
        strip.transform().SetPosition((a.centre + b.centre) * 0.5f - up * (kRoadThickness / 2));
        strip.transform().SetRotation(turn);
        auto& box = strip.AddComponent<BoxCollider>();
        box.size = {road.width, kRoadThickness, length + 2 * reach};
        SetSurface(box, surface);
        looks::Show(strip, MeshShape::Box, box.size, RoadOf(climate, road.snow));
        // A shoulder falls from each edge to where it dips under the ground, the run's widest.
        for (float side : {-1.0f, 1.0f}) {
            float out = 0, drop = 0;
            for (std::size_t k = runs[r].from; k <= runs[r].to; ++k) {
                const RoadSection& s = sec(k);
                const float edge = s.centre.y + s.bank * half * side;
                const float foot = (side < 0 ? s.leftReach : s.rightReach) - half;
                out = std::max(out, foot);
                drop = std::max(drop, edge - (side < 0 ? s.leftLow : s.rightLow));
            }
            if (out <= 0) continue;
            const float slope = std::atan2(drop, out);
            const float across = std::sqrt(drop * drop + out * out) + 0.5f;
            auto& shoulder = Child(strip, side < 0 ? "ShoulderLeft" : "ShoulderRight");
            // From the box's top edge down the slope, half its depth in under its top face.
            const Vector3 downhill{side * std::cos(slope), -std::sin(slope), 0};
            const Vector3 normal{side * std::sin(slope), std::cos(slope), 0};
            const Vector3 edge{side * half, kRoadThickness / 2, 0};
            shoulder.transform().localPosition = edge + downhill * (across / 2) - normal * (kRoadThickness / 2);
            shoulder.transform().localRotation = Quaternion::Euler(0, 0, -side * slope * Mathf::Rad2Deg);
            auto& ramp = shoulder.AddComponent<BoxCollider>();
            ramp.size = {across, kRoadThickness, length + 2 * reach};
            SetSurface(ramp, surface);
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

std::function<float(float, float)> GroundOf(const RoadDesign& road, const TerrainDesign& terrain) {
    // Shared by every car of the level; each car's copy keeps its own hint.
    auto r = std::make_shared<const RoadDesign>(road);
    auto t = std::make_shared<const TerrainDesign>(terrain);
    return [r, t, hint = RoadHint{}](float x, float z) mutable {
        float h = 0;
        return r->SurfaceNear(x, z, hint, h) ? h : t->HeightAt(x, z);
    };
}

}  // namespace kh::content::scenes
