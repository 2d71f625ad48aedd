// Scenery: trees and bushes merged into a few meshes per level, and the far hills.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <numbers>
#include <random>

#include "content/Looks.h"

namespace kh::content::looks {

namespace {

constexpr float kClearOfRoad = 13;  // metres from a way's line that stay free (road, shoulders, margin)

// Kept apart because bark and leaves have different materials, and a renderer draws one. The
// builders below fill positions and indices only.
struct Meshes {
    MeshData trunks, leaves;
};

// A cone (or a cylinder when `top` > 0) of `segments` sides from `base` up by `height`.
void AddCone(MeshData& m, const Vector3& base, float radius, float top, float height, int segments) {
    // Indices are offset by the vertices already present, so many trees can share one mesh. Each
    // segment adds a pair, lower ring then upper ring.
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        m.positions.push_back(base + Vector3{radius * std::cos(a), 0, radius * std::sin(a)});
        m.positions.push_back(base + Vector3{top * std::cos(a), height, top * std::sin(a)});
    }
    const auto apex = static_cast<std::uint32_t>(m.positions.size());
    // Centre of the top. With `top` 0 the upper ring falls together on this point and the cap
    // triangles have no area; with `top` > 0 they close the cylinder. The underside stays open.
    m.positions.push_back(base + Vector3{0, height, 0});
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = first + 2 * i, b = first + 2 * ((i + 1) % n);
        // Outward: from the base ring up, going round the other way from the angle.
        m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        m.indices.insert(m.indices.end(), {a + 1, apex, b + 1});
    }
}

// A rough ball of leaves: an octahedron-like blob of 8 faces.
void AddBlob(MeshData& m, const Vector3& c, float r, float squash) {
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    // The lower point reaches only 0.6 as far as the upper one, which flattens the underside. The
    // face table below refers to this order of points, so change both together.
    const Vector3 p[6] = {{r, 0, 0}, {-r, 0, 0}, {0, r * squash, 0}, {0, -r * squash * 0.6f, 0}, {0, 0, r}, {0, 0, -r}};
    for (const Vector3& v : p) m.positions.push_back(c + v);
    const std::uint32_t f[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0}, {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    for (const auto& t : f) m.indices.insert(m.indices.end(), {first + t[0], first + t[1], first + t[2]});
}

void AddTree(Meshes& m, const Vector3& at, float size, Climate climate, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0, 1);
    // The draw is made only in Summer, as && stops early otherwise. So one seed gives different
    // scatters in different climates.
    if (climate == Climate::Summer && u(rng) < 0.5f) {  // a broadleaf
        AddCone(m.trunks, at, 0.28f * size, 0.2f * size, 3.2f * size, 6);
        // At size 1 the crown reaches from 2.76 to 6.6 and the trunk ends at 3.2, hidden inside
        // it.
        AddBlob(m.leaves, at + Vector3{0, 4.2f * size, 0}, 2.4f * size, 1.0f);
        return;
    }
    // A spruce: a trunk and three tiers.
    AddCone(m.trunks, at, 0.25f * size, 0.15f * size, 2.0f * size, 6);
    for (int tier = 0; tier < 3; ++tier) {
        const float t = static_cast<float>(tier);
        // At size 1 the tiers span 1.2 to 4.2, 3.1 to 5.7 and 5.0 to 7.2, with radii 2.3, 1.75 and
        // 1.2. Each starts below the top of the one before, so no gap shows when the numbers are
        // changed in step.
        AddCone(m.leaves, at + Vector3{0, (1.2f + 1.9f * t) * size, 0}, (2.3f - 0.55f * t) * size, 0, (3.0f - 0.4f * t) * size, 9);
    }
}

// At size 1 the blob spans about 0.04 to 1.27 above `at`, so it rests almost on the ground.
void AddBush(Meshes& m, const Vector3& at, float size) { AddBlob(m.leaves, at + Vector3{0, 0.5f * size, 0}, 1.1f * size, 0.7f); }

// Measured on the ground plane; heights are ignored. `len` is the squared length, and t is clamped
// so that points past an end measure to that end. For p (3, 4), a (0, 0) and b (10, 0) in x and z,
// t is 0.3 and the distance 4. A segment of no length gives the distance to a.
float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z, len = dx * dx + dz * dz;
    const float t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len, 0.0f, 1.0f) : 0;
    const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
    return std::sqrt(ex * ex + ez * ez);
}

bool InWater(const Vector3& p, const std::vector<BoxDesign>& water) {
    for (const auto& w : water) {
        const float h = w.heading * Mathf::Deg2Rad, dx = p.x - w.position.x, dz = p.z - w.position.z;
        // Turns the offset into the box's own axes, heading 0 facing +z, so that a turned box is
        // tested along its sides. The 3 metres added below keep foliage off the bank: a 10 by 20
        // box rejects points within 8 across and 13 along.
        const float along = dx * std::sin(h) + dz * std::cos(h), across = dx * std::cos(h) - dz * std::sin(h);
        if (std::fabs(across) < w.size.x / 2 + 3 && std::fabs(along) < w.size.z / 2 + 3) return true;
    }
    return false;
}

Material LeavesOf(Climate climate) {
    switch (climate) {
        case Climate::Snow: return Paint("snowy_leaves", {0.82f, 0.86f, 0.88f, 1}, SurfacePattern::Mottled);
        case Climate::Summer: return Paint("leaves", {0.2f, 0.45f, 0.16f, 1}, SurfacePattern::Mottled);
        default: return Paint("leaves", {0.24f, 0.36f, 0.16f, 1}, SurfacePattern::Mottled);
    }
}

// The trunks and the leaves as two meshes, both made from `make` when first drawn.
void Finish(GameObject& parent, std::function<Meshes()> make, Climate climate) {
    // Shared by both sources, so whichever is drawn first builds trunks and leaves together and
    // the other reuses them. Built separately, the random work would run twice. Get has no lock,
    // so both sources must run on one thread.
    struct Once {
        std::function<Meshes()> make;
        std::optional<Meshes> made;
        const Meshes& Get() {
            if (!made) made = make();
            return *made;
        }
    };
    auto once = std::make_shared<Once>(Once{std::move(make), std::nullopt});
    // The vertices are world positions, so the parent has to stand unturned at the origin for the
    // trees to meet the ground.
    auto& o = GameObject::Create("Scenery", &parent.transform());
    Show(o, MeshShape::Mesh, Vector3::one(), Paint("bark", {0.32f, 0.22f, 0.13f, 1})).mesh =
        std::make_shared<MeshSource>([once] { return once->Get().trunks; });
    Part(o, MeshShape::Mesh, Vector3::one(), LeavesOf(climate), Vector3::zero()).mesh =
        std::make_shared<MeshSource>([once] { return once->Get().leaves; });
}

std::vector<Vector3> WayOf(const LevelDesign& design) {
    std::vector<Vector3> way;
    if (design.race) {
        way = design.race->waypoints;
        // Repeats the first waypoint to close the loop, so the last leg gets scenery and clearance
        // too. An empty list stays empty, and Beside then plants nothing.
        if (!way.empty()) way.push_back(way.front());
    } else {
        way.push_back(design.start.position);
        for (const auto& c : design.checkpoints) way.push_back(c.position);
        way.push_back(design.finish.position);
    }
    return way;
}

Meshes Beside(const std::vector<Vector3>& way, const std::vector<BoxDesign>& water, const TerrainDesign& terrain,
              Climate climate, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    Meshes m;
    // Written as i + 1 < size because size - 1 would wrap round to a huge number for an empty way.
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const Vector3 a = way[i], b = way[i + 1], d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        // Points that nearly coincide give no usable direction, and equal ones would divide by
        // zero below.
        if (length < 1) continue;
        const Vector3 along{d.x / length, 0, d.z / length}, side{along.z, 0, -along.x};
        for (float s = 0; s < length; s += 7) {
            // One try every 7 metres, on a random side, 17 to 72 metres from the line. A rejected
            // spot is not tried again, so crowded places come out thinner.
            const float offset = (u(rng) < 0.5f ? -1.0f : 1.0f) * (kClearOfRoad + 4 + u(rng) * 55);
            Vector3 p = a + along * s + side * offset;
            p.y = terrain.HeightAt(p.x, p.z);
            bool clear = !InWater(p, water);
            // Tests every leg, not just the current one, since a spot well off this leg may lie on
            // another where the way bends or comes back.
            for (std::size_t k = 0; clear && k + 1 < way.size(); ++k) clear = DistanceToSegment(p, way[k], way[k + 1]) > kClearOfRoad;
            if (!clear) continue;
            if (u(rng) < 0.7f)
                AddTree(m, p, 0.8f + u(rng) * 0.7f, climate, rng);
            else
                AddBush(m, p, 0.7f + u(rng) * 0.8f);
        }
    }
    return m;
}

Meshes Around(const Vector3& centre, float radius, const std::vector<BoxDesign>& water, const TerrainDesign& terrain,
              Climate climate, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    Meshes m;
    // The number of tries is fixed, so a larger radius gives thinner scenery, and spots in water
    // are dropped without replacement.
    for (int i = 0; i < 500; ++i) {
        // The square root spreads the spots evenly by area; without it they would crowd round the
        // centre. The 0.08 keeps the middle free: at radius 200 a draw of 0 gives 16 metres and
        // one of 0.25 gives 108.
        const float a = u(rng) * 2 * std::numbers::pi_v<float>, r = (0.08f + 0.92f * std::sqrt(u(rng))) * radius;
        Vector3 p = centre + Vector3{r * std::cos(a), 0, r * std::sin(a)};
        p.y = terrain.HeightAt(p.x, p.z);
        if (InWater(p, water)) continue;
        if (u(rng) < 0.7f)
            AddTree(m, p, 0.8f + u(rng) * 0.7f, climate, rng);
        else
            AddBush(m, p, 0.7f + u(rng) * 0.8f);
    }
    return m;
}

}  // namespace

void Scenery(GameObject& level, const LevelDesign& design, const TerrainDesign& terrain, Climate climate, unsigned seed) {
    // Copies the way, water and terrain, because the mesh is made later, when the design may be
    // gone. Call it after Shape, so that the copies hold world heights.
    Finish(level,
           [way = WayOf(design), water = design.water, terrain, climate, seed] {
               return Beside(way, water, terrain, climate, seed);
           },
           climate);
}

void ScatterScenery(GameObject& parent, const Vector3& centre, float radius, const std::vector<BoxDesign>& water,
                    const TerrainDesign& terrain, Climate climate, unsigned seed) {
    Finish(parent, [=] { return Around(centre, radius, water, terrain, climate, seed); }, climate);
}

void Backdrop(Climate climate) {
    if (climate == Climate::Showroom) return;
    auto& o = GameObject::Create("Backdrop");
    const bool mountains = climate != Climate::Offroad;
    auto hills = std::make_shared<MeshSource>([mountains] {
        MeshData m;
        // A fixed seed, so the skyline is the same on every run.
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 36; ++i) {
            // One peak per 10 degrees, shifted by up to 5, at 650 to 850 metres. Neighbours are at
            // most about 279 metres apart and the narrowest base has a radius of 156, so the ring
            // has no gaps.
            const float a = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + u(rng) * 0.5f) / 36, r = 650 + u(rng) * 200;
            const float h = (mountains ? 160 : 60) + u(rng) * (mountains ? 180 : 50);
            // Mountains rise 160 to 340 metres, hills 60 to 110 with a wider base for their
            // height. The base is sunk 2 metres below zero.
            AddCone(m, {r * std::cos(a), -2, r * std::sin(a)}, h * (mountains ? 1.2f : 2.6f), 0, h, 10);
        }
        return m;
    });
    const Material m = climate == Climate::Snow     ? Paint("mountains", {0.86f, 0.88f, 0.92f, 1}, SurfacePattern::Mottled)
                       : climate == Climate::Summer ? Paint("mountains", {0.36f, 0.44f, 0.38f, 1}, SurfacePattern::Mottled)
                                                    : Paint("hills", {0.5f, 0.46f, 0.34f, 1}, SurfacePattern::Mottled);
    Show(o, MeshShape::Mesh, Vector3::one(), m).mesh = std::move(hills);
}

}  // namespace kh::content::looks
