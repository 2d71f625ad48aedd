/*
 * Judges each level of a loaded scene and gathers its problems as lines of text. CheckCourses
 * works out, level by level, the steepest grade the weakest truck manages with that level's load
 * and hands it on in a Context, whose Fail appends to one shared list. CheckLevel then puts the
 * level through the separate checks, so the order of its calls is the order of the messages.
 * Heights are compared as world heights, so the scene must have been through Shape first, as
 * LoadSceneDesign leaves it.
 */
#include "content/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>

#include "content/Jump.h"
#include "content/Trucks.h"

namespace kh::content {

namespace {

// Half the road and its shoulder: what a truck on the way sweeps.
constexpr float kWayHalfWidth = 7 + 1.5f;
// Taken off the half width when CheckLevel judges the pick-up: 8.5 - 4.5 lets its middle lie at
// most 4 m from the way.
constexpr float kPickupHalfSize = 4.5f;
constexpr float kBuried = 0.05f;  // how far under the terrain a point may dip, for rounding

// Distance on the ground from a point to a box's footprint (0 inside).
float GroundDistance(const Vector3& p, const Vector3& centre, const Vector3& size, float heading) {
    const float h = heading * Mathf::Deg2Rad;
    // Turns the offset into the box's own axes, the reverse of the turn in Footprint. At heading
    // 90 a point 10 m along +x gets lz = 10, so it is held against the box's length, size.z.
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    const float lx = dx * std::cos(h) - dz * std::sin(h), lz = dx * std::sin(h) + dz * std::cos(h);
    // What sticks out past the half size on each axis, or 0. For a 4 by 6 box, a point at lx 5, lz
    // 7 is 3 and 4 outside, so 5 m away.
    const float ox = std::max(std::fabs(lx) - size.x / 2, 0.0f), oz = std::max(std::fabs(lz) - size.z / 2, 0.0f);
    return std::sqrt(ox * ox + oz * oz);
}

// The corners and the middle of a box's footprint.
std::vector<Vector3> Footprint(const Vector3& centre, const Vector3& size, float heading) {
    const float h = heading * Mathf::Deg2Rad, c = std::cos(h), s = std::sin(h);
    std::vector<Vector3> out{centre};
    for (float i : {-1.0f, 1.0f})
        for (float j : {-1.0f, 1.0f}) {
            const float lx = i * size.x / 2, lz = j * size.z / 2;
            out.push_back({centre.x + lx * c + lz * s, centre.y, centre.z - lx * s + lz * c});
        }
    return out;
}

float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    // Clamping t keeps the nearest point between the two ends; when a and b coincide there is no
    // length to divide by and the distance is simply that to a.
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f) : 0;
    const float ex = a.x + dx * t - p.x, ez = a.z + dz * t - p.z;
    return std::sqrt(ex * ex + ez * ez);
}

// Water, rocks and ramps in one shape for the distance tests. The name is also a key: CheckLevel
// finds ponds by its "water" beginning and CheckJumps skips a ramp's own box by it, so the wording
// must change there too.
struct Obstacle {
    std::string name;  // "water 1", "rock 2", "ramp 1"
    Vector3 centre, size;
    float heading;
};

std::vector<Obstacle> Obstacles(const LevelDesign& l) {
    std::vector<Obstacle> out;
    int n = 0;
    for (const auto& w : l.water) out.push_back({"water " + std::to_string(++n), w.position, w.size, w.heading});
    n = 0;
    for (const auto& r : l.rocks) out.push_back({"rock " + std::to_string(++n), r.position, r.size, r.heading});
    n = 0;
    for (const auto& r : l.ramps) {
        // A ramp's position is the middle of its low edge, but GroundDistance measures from a
        // box's centre, so the box is moved half its length along the heading.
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

// The points in driving order, which the checks take in neighbouring pairs. A race with three
// waypoints gives five points: start, 0, 1, 2 and 0 again. It needs at least one waypoint for
// front(); LoadSceneDesign insists on three.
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

// What the checks of one level share. Apart from where and climbable it holds references, so it
// must not outlive the scene or the caller's list.
struct Context {
    const SceneDesign& scene;
    const LevelDesign& level;
    std::string where;
    std::vector<std::string>& out;
    float climbable;  // the weakest truck's, with this level's load
    void Fail(const std::string& field, const std::string& what) const { out.push_back(where + "." + field + ": " + what); }
    float Ground(const Vector3& p) const { return scene.terrain.HeightAt(p.x, p.z); }
};

// Obstacles within the road's sweep, named after the stretch of the way they stand on: the
// road's sections from the one nearest a way point to the one nearest the next.
void CheckSweep(const Context& c, const std::vector<WayPoint>& way) {
    const auto& sections = c.level.road.sections;
    const auto obstacles = Obstacles(c.level);
    // Without this, sections.size() - 1 below would wrap round to a huge index.
    if (sections.empty()) return;
    std::vector<std::size_t> mark;
    mark.reserve(way.size());
    for (const auto& p : way) mark.push_back(c.level.road.Nearest(p.at.x, p.at.z));
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
        // The first stretch starts at section 0 and the last runs to the final section, so the
        // road's ends beyond the way points count too. With marks 3, 20, 41, 60 on 70 sections the
        // stretches are 0-20, 20-41 and 41-69.
        std::size_t from = i == 0 ? 0 : mark[i], to = i + 2 == way.size() ? sections.size() - 1 : mark[i + 1];
        if (c.level.road.loop && i + 2 == way.size()) to = sections.size() - 1;
        // Marks can run backwards; unswapped, the loop over k would not run and the stretch would
        // go unchecked.
        if (to < from) std::swap(from, to);
        for (const auto& o : obstacles)
            for (std::size_t k = from; k <= to; ++k)
                if (GroundDistance(sections[k].centre, o.centre, o.size, o.heading) < kWayHalfWidth) {
                    c.Fail(way[i + 1].field, "the way to it from " + way[i].field + " crosses " + o.name);
                    break;
                }
    }
}

// Where a truck stands still (its start, each checkpoint it is put back at, the pick-up), it
// must pull away again, uphill too.
void CheckGrades(const Context& c) {
    const LevelDesign& l = c.level;
    auto judge = [&](const std::string& field, const Vector3& at) {
        const float grade = std::fabs(l.road.GradeAt(at.x, at.z));
        if (grade > c.climbable)
            c.Fail(field, fmt::format("stands on a {:.0f}% grade, steeper than the weakest truck pulls away on with its "
                                      "load ({:.0f}%)",
                                      grade * 100, c.climbable * 100));
    };
    judge("start", l.start.position);
    for (std::size_t i = 0; i < l.checkpoints.size(); ++i) judge(fmt::format("checkpoints[{}]", i), l.checkpoints[i].position);
    if (l.pickup) judge("pickup", l.pickup->pose.position);
}

void CheckUnderground(const Context& c, const std::vector<WayPoint>& way) {
    const LevelDesign& l = c.level;
    // Shape has added the ground to the file's heights, so on bare terrain a coin given y -0.2 is
    // reported and one given -0.03 passes within kBuried.
    auto point = [&](const std::string& field, const Vector3& p) {
        if (p.y < c.Ground(p) - kBuried) c.Fail(field, fmt::format("lies {:.1f} m under the terrain", c.Ground(p) - p.y));
    };
    for (const auto& p : way) point(p.field, p.at);
    for (std::size_t i = 0; i < l.coins.size(); ++i) point(fmt::format("coins[{}]", i), l.coins[i]);
    if (l.pickup) point("pickup", l.pickup->pose.position);
    for (std::size_t i = 0; i < l.traffic.size(); ++i) point(fmt::format("traffic[{}]", i), l.traffic[i].position);
    for (std::size_t i = 0; i < l.rocks.size(); ++i) {
        const BoxDesign& r = l.rocks[i];
        // A rock's position.y is its top, which must not lie below the highest ground under it,
        // while the bottom must reach the lowest. Over ground from 2 to 3 m, a top at 3.5 floats
        // with a height of 1 (bottom 2.5) and passes with 2 (bottom 1.5).
        float low = 1e30f, high = -1e30f;
        for (const Vector3& p : Footprint(r.position, r.size, r.heading)) {
            low = std::min(low, c.Ground(p));
            high = std::max(high, c.Ground(p));
        }
        if (r.position.y < high) c.Fail(fmt::format("rocks[{}]", i), "lies under the terrain");
        if (r.position.y - r.size.y > low) c.Fail(fmt::format("rocks[{}]", i), "floats above the terrain");
    }
    // Water stands level and fills what lies lower: its surface must reach its lowest edge.
    for (std::size_t i = 0; i < l.water.size(); ++i)
        if (l.water[i].position.y < WaterRim(c.scene.terrain, l.water[i]) - kBuried)
            c.Fail(fmt::format("water[{}]", i), "lies under the terrain");
    for (std::size_t i = 0; i < l.ramps.size(); ++i) point(fmt::format("ramps[{}]", i), RampLip(l.ramps[i]));
    // Five points across each section are tested, edge to edge in quarters of the width, which
    // must therefore be above 0 for u to advance.
    const float half = l.road.width / 2;
    for (const RoadSection& s : l.road.sections)
        for (float u = -half; u <= half; u += half / 2) {
            const Vector3 p = s.centre + s.right * u;
            if (s.centre.y + s.bank * u < c.Ground(p) + 0.5f * kRoadTop) {
                c.Fail("road", fmt::format("runs under the terrain at ({:.0f}, {:.0f})", p.x, p.z));
                // One dip could otherwise give a line for each point and section. Leaving the
                // whole function here skips no other check only because the road comes last.
                return;
            }
        }
}

// A ramp is for a real jump: driven at its marked speed over open, even ground, its lip flies
// long enough to leave the ground, and lands on open, moderate ground with room to roll out.
void CheckJumps(const Context& c) {
    constexpr float kSteepestRunUp = 0.1f, kSteepestLanding = 0.2f;
    const LevelDesign& l = c.level;
    const auto obstacles = Obstacles(l);
    const auto ground = [&](const Vector3& q) {
        float y = 0;
        return l.road.SurfaceAt(q.x, q.z, y) ? y : c.Ground(q);
    };
    for (std::size_t i = 0; i < l.ramps.size(); ++i) {
        const RampDesign& r = l.ramps[i];
        const std::string field = fmt::format("ramps[{}]", i), self = "ramp " + std::to_string(i + 1);
        const JumpPath j = JumpOf(r, l, c.scene.terrain);
        // Half the ramp's width and a metre to spare on each side: a 4 m wide ramp needs a strip 3
        // m either way.
        const float half = r.size.x / 2 + 1;
        // Along the strip from `from` for `length` metres: the first obstacle within `half`. The
        // road counts too: its raised edge and shoulders would bump a truck off its line.
        const auto crosses = [&](const Vector3& from, float length) -> std::string {
            for (float d = 0; d <= length; d += 1) {
                const Vector3 p = from + j.direction * d;
                for (const auto& o : obstacles)
                    if (o.name != self && GroundDistance(p, o.centre, o.size, o.heading) < half) return o.name;
                if (!l.road.sections.empty()) {
                    const Vector3 m = l.road.sections[l.road.Nearest(p.x, p.z)].centre;
                    if (std::hypot(p.x - m.x, p.z - m.z) < kWayHalfWidth + half) return "the road";
                }
            }
            return "";
        };
        const Vector3 runUp = r.position - j.direction * kRampRunUp;
        if (const std::string o = crosses(runUp, kRampRunUp); !o.empty()) c.Fail(field, "its run-up crosses " + o);
        for (float d = 0; d + 5 <= kRampRunUp; d += 5) {
            const Vector3 a = runUp + j.direction * d, b = a + j.direction * 5;
            // Times 20 in the message is the rise over 5 m as a percentage: 0.6 m gives 12%. The
            // first uneven stretch of the five ends the search.
            if (std::fabs(ground(b) - ground(a)) / 5 > kSteepestRunUp) {
                c.Fail(field, fmt::format("its run-up is not even: {:.0f}% at {:.0f} m before it",
                                          std::fabs(ground(b) - ground(a)) * 20, kRampRunUp - d));
                break;
            }
        }
        if (!j.lands || j.seconds < kShortestJump) {
            c.Fail(field, j.lands ? fmt::format("at {:g} km/h its lip flies {:.2f} s, short of a jump ({:g} s)",
                                                r.speedKmh, j.seconds, kShortestJump)
                                  : "its jump does not come down on the ground");
            // A jump that never lands has no landing to judge, and a short one is already refused,
            // so the checks below are left out for both.
            continue;
        }
        if (j.lip.y - j.landing.y > kDeepestLanding)
            c.Fail(field,
                   fmt::format("its jump comes down {:.1f} m below its lip, deeper than a truck lands from on its "
                               "wheels ({:g} m)",
                               j.lip.y - j.landing.y, kDeepestLanding));
        const Vector3 end = j.landing + j.direction * kLandingRunOut;
        if (std::fabs(end.x) > kMapHalfExtent || std::fabs(end.z) > kMapHalfExtent)
            c.Fail(field, "its landing runs off the map");
        // Level distance, since crosses steps along the level direction: 30 m flown makes a strip
        // of 55 m from the lip.
        const float flown = Vector3::Distance(Vector3{j.lip.x, 0, j.lip.z}, Vector3{j.landing.x, 0, j.landing.z});
        if (const std::string o = crosses(j.lip, flown + kLandingRunOut); !o.empty())
            c.Fail(field, "its flight and landing cross " + o);
        for (float d = 0; d <= kLandingRunOut; d += 5) {
            const Vector3 p = j.landing + j.direction * d;
            float y = 0;
            const float slope = l.road.SurfaceAt(p.x, p.z, y) ? 0 : c.scene.terrain.SlopeAt(p.x, p.z);
            if (slope > kSteepestLanding) {
                c.Fail(field, fmt::format("it lands on a {:.0f}% slope", slope * 100));
                break;
            }
        }
    }
}

void CheckLevel(const Context& c) {
    const LevelDesign& l = c.level;
    const Vector3 s = l.start.position;
    if (s.x == 0 && s.z == 0) c.Fail("start", "sits at the origin, where the truck would spawn at the camera instead");
    const auto obstacles = Obstacles(l);
    const auto way = Way(l);
    for (const auto& p : way) {
        if (std::fabs(p.at.x) > kMapHalfExtent || std::fabs(p.at.z) > kMapHalfExtent)
            c.Fail(p.field, fmt::format("lies off the map ({:g}, {:g})", p.at.x, p.at.z));
        for (const auto& o : obstacles)
            if (o.name.starts_with("water") && GroundDistance(p.at, o.centre, o.size, o.heading) == 0)
                c.Fail(p.field, "lies in " + o.name);
    }
    // Free drive spawns the truck at a level's start point with its own ponds about.
    int n = 0;
    for (const auto& w : c.scene.freeWater) {
        // Counted before the test, so the number in the message is the pond's place in the list.
        ++n;
        if (c.scene.freeDrive && GroundDistance(s, w.position, w.size, w.heading) < kWayHalfWidth)
            c.Fail("start", fmt::format("lies in free drive's water {}", n));
    }
    CheckSweep(c, way);
    if (l.pickup) {
        float nearest = 1e30f;
        for (std::size_t i = 0; i + 1 < way.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(l.pickup->pose.position, way[i].at, way[i + 1].at));
        if (nearest > kWayHalfWidth - kPickupHalfSize)
            c.Fail("pickup", fmt::format("lies {:.1f} m off the way: the truck must drive through it", nearest));
    }
    CheckGrades(c);
    CheckUnderground(c, way);
    CheckJumps(c);
}

}  // namespace

std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file) {
    return CheckCourses(scene, file, LoadTruckSpecs(), LoadMaterials());
}

std::vector<std::string> CheckCourses(const SceneDesign& scene, const std::string& file,
                                      const std::vector<TruckDesign>& trucks, const MaterialsDesign& materials) {
    const SurfaceDesign& roads = scene.snowRoads ? materials.snowRoad : materials.road;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scene.levels.size(); ++i) {
        const LevelDesign& l = scene.levels[i];
        // Each level has its own load, so the limit is worked out again: trucks managing 0.25,
        // 0.18 and 0.3 give 0.18. With no trucks it stays at 1e30 and no grade is too steep.
        float climbable = 1e30f;
        for (const TruckDesign& t : trucks)
            climbable = std::min(climbable, ClimbableGrade(t, LoadMass(l.goodType), roads));
        CheckLevel({scene, l, fmt::format("content/{}: levels[{}]", file, i), out, climbable});
    }
    return out;
}

Relief ReliefOf(const LevelDesign& level) {
    // The extremes start the wrong way round so that the first height taken, the start's, sets
    // both. Without road sections steepest stays 0.
    Relief r{1e30f, -1e30f, 0};
    auto take = [&](float y) {
        r.lowest = std::min(r.lowest, y);
        r.highest = std::max(r.highest, y);
    };
    for (const auto& p : Way(level)) take(p.at.y);
    const auto& s = level.road.sections;
    for (const RoadSection& section : s) {
        take(section.centre.y);
        r.steepest = std::max(r.steepest, std::fabs(level.road.GradeAt(section.centre.x, section.centre.z)));
    }
    return r;
}

}  // namespace kh::content
