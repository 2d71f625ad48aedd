/*
 * Tests each level's course against its obstacles and the map's edge, collecting problems as text
 * instead of throwing. CheckLevel flattens water, rocks and ramps into named boxes and turns the
 * course into an ordered list of named points, then checks the points themselves and the straight
 * legs between neighbours. Distances are measured in x and z, so height plays no part in them. The
 * names travel with the boxes and points because the messages are built from them.
 */
#include "content/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

namespace kh::content {

namespace {

// Half the road and its shoulder: what a truck on the way sweeps.
constexpr float kWayHalfWidth = 7 + 1.5f;
constexpr float kPickupHalfSize = 4.5f;

// Distance on the ground from a point to a box's footprint (0 inside).
float GroundDistance(const Vector3& p, const Vector3& centre, const Vector3& size, float heading) {
    // Turns the offset into the box's own axes, then measures how far it sticks out past each half
    // size. With heading 90, size x 4 and z 12, a point 10 m towards +x gets lx 0 and lz 10, so
    // the distance is 10 - 6 = 4.
    const float h = heading * Mathf::Deg2Rad;
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    const float lx = dx * std::cos(h) - dz * std::sin(h), lz = dx * std::sin(h) + dz * std::cos(h);
    const float ox = std::max(std::fabs(lx) - size.x / 2, 0.0f), oz = std::max(std::fabs(lz) - size.z / 2, 0.0f);
    return std::sqrt(ox * ox + oz * oz);
}

// Projects p onto the segment and clamps to its ends. For a (0,0), b (10,0) and p (13,4) in x and
// z, t is 1.3, clamped to 1, and the result is 5. A segment of no length gives the distance to a.
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0;
    const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
    return std::sqrt(ex * ex + ez * ez);
}

struct Obstacle {
    std::string name;  // "water 1", "rock 2", "ramp 1"
    Vector3 centre, size;
    float heading;
};

// Numbers restart at 1 for each kind, unlike the 0-based indexes in field names. CheckLevel
// recognises ponds by the "water" prefix, so keep the two in step.
std::vector<Obstacle> Obstacles(const LevelDesign& l) {
    std::vector<Obstacle> out;
    int n = 0;
    for (const auto& w : l.water) out.push_back({"water " + std::to_string(++n), w.position, w.size, w.heading});
    n = 0;
    for (const auto& r : l.rocks) out.push_back({"rock " + std::to_string(++n), r.position, r.size, r.heading});
    n = 0;
    for (const auto& r : l.ramps) {
        // A ramp's position is the middle of its low edge, so its centre lies half a length ahead:
        // length 10 at heading 90 moves it 5 m towards +x.
        const float h = r.heading * Mathf::Deg2Rad, along = r.size.z / 2;
        out.push_back({"ramp " + std::to_string(++n), r.position + Vector3{std::sin(h) * along, 0, std::cos(h) * along}, r.size,
                       r.heading});
    }
    return out;
}

// A named point of the way: the start, a checkpoint, the finish, a race waypoint.
struct WayPoint {
    std::string field;
    Vector3 at;
};

// Order matters, as neighbours in the list become legs. A race must have at least one waypoint
// here because of front(); LoadSceneDesign demands three.
std::vector<WayPoint> Way(const LevelDesign& l) {
    std::vector<WayPoint> way{{"start", l.start.position}};
    if (l.race) {
        for (std::size_t i = 0; i < l.race->waypoints.size(); ++i)
            way.push_back({fmt::format("race.waypoints[{}]", i), l.race->waypoints[i]});
        way.push_back({"race.waypoints[0]", l.race->waypoints.front()});  // the loop closes
        return way;
    }
    for (std::size_t i = 0; i < l.checkpoints.size(); ++i)
        way.push_back({fmt::format("checkpoints[{}]", i), l.checkpoints[i].position});
    way.push_back({"finish", l.finish.position});
    return way;
}

void CheckLevel(const SceneDesign& scene, const LevelDesign& l, const std::string& where, std::vector<std::string>& out) {
    auto fail = [&](const std::string& field, const std::string& what) { out.push_back(where + "." + field + ": " + what); };
    const Vector3 s = l.start.position;
    if (s.x == 0 && s.y == 0 && s.z == 0) fail("start", "sits at the origin, where the truck would spawn at the camera instead");
    const auto obstacles = Obstacles(l);
    const auto way = Way(l);
    for (const auto& p : way) {
        if (std::fabs(p.at.x) > kMapHalfExtent || std::fabs(p.at.z) > kMapHalfExtent)
            fail(p.field, fmt::format("lies off the map ({:g}, {:g})", p.at.x, p.at.z));
        for (const auto& o : obstacles)
            if (o.name.starts_with("water") && GroundDistance(p.at, o.centre, o.size, o.heading) == 0)
                fail(p.field, "lies in " + o.name);
    }
    // Free drive spawns the truck at a level's start point with its own ponds about.
    int n = 0;
    for (const auto& w : scene.freeWater) {
        ++n;
        if (scene.freeDrive && GroundDistance(s, w.position, w.size, w.heading) < kWayHalfWidth)
            fail("start", fmt::format("lies in free drive's water {}", n));
    }
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        const Vector3 a = way[i].at, b = way[i + 1].at;
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
        // Rounding up keeps samples at most 1 m apart: 12.3 m gives 13 steps. The minimum of 1
        // avoids dividing by zero when two points coincide.
        const int samples = std::max(1, static_cast<int>(std::ceil(length)));
        for (const auto& o : obstacles) {
            for (int k = 0; k <= samples; ++k) {
                const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(k) / static_cast<float>(samples));
                // The first hit ends the sampling, so an obstacle is reported once per leg however
                // long the overlap is.
                if (GroundDistance(p, o.centre, o.size, o.heading) < kWayHalfWidth) {
                    fail(way[i + 1].field, "the way to it from " + way[i].field + " crosses " + o.name);
                    break;
                }
            }
        }
    }
    if (l.pickup) {
        float nearest = 1e30f;
        for (std::size_t i = 0; i + 1 < way.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(l.pickup->pose.position, way[i].at, way[i + 1].at));
        // The limit is 8.5 - 4.5 = 4 m from the centre line of the nearest leg.
        if (nearest > kWayHalfWidth - kPickupHalfSize)
            fail("pickup", fmt::format("lies {:.1f} m off the way: the truck must drive through it", nearest));
    }
}

}  // namespace

std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scene.levels.size(); ++i)
        CheckLevel(scene, scene.levels[i], fmt::format("content/{}: levels[{}]", file, i), out);
    return out;
}

}  // namespace kh::content
