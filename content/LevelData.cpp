/*
 * Turns the JSON files of scenes, trucks and materials into checked data. LoadSceneDesign reads
 * the scene's settings, its levels and its terrain, and at the end hands the whole to Shape, which
 * lays each level's road and then lifts the heights, given in the file as offsets, onto road or
 * terrain. The small readers stop at a bad value through Fail, which must not return, as the code
 * after a check counts on a good value. LoadTruckSpecs and LoadMaterials each read a file of their
 * own.
 */
#include "content/LevelData.h"

#include <array>
#include <cmath>
#include <set>

#include "content/DesignerData.h"

namespace kh::content {

namespace {

// The order must be that of GOODS_TYPES, since EnumIndex's result is cast to it, and LoadMaterials
// fills cargo by the same index. A name moved here would give a level another load and the cargo
// another surface.
constexpr std::array<const char*, 10> kGoods{"CEMENT_GOODS", "HEYSACK_GOODS", "PLASTIC_GOODS", "WOOD_GOODS",
                                             "TREE_GOODS",   "BOX_GOODS",     "SACK_GOODS",    "GAS_GOODS",
                                             "FUEL_GOODS",   "Snow_Goods"};
constexpr std::array<const char*, 6> kEnvs{"SUMMER_04", "SUMMER_05", "WINTER_04", "WINTER_05", "AUTOMN_04", "AUTOMN_05"};

// The place of the member's string in names, matched to the letter: "snow_goods" is refused where
// the list has "Snow_Goods". Nothing is returned after Fail, so it must not come back.
template <std::size_t N>
int EnumIndex(const Field& f, const std::string& key, const std::array<const char*, N>& names) {
    const std::string v = f.String(key);
    for (std::size_t i = 0; i < N; ++i)
        if (v == names[i]) return static_cast<int>(i);
    std::string all;
    for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
    f.Fail(key, "\"" + v + "\" is not one of " + all);
}

Pose ReadPose(const Field& f) { return {Vec(f, "position"), f.FloatOr("heading", 0)}; }

// A list of [x, y, z] points; none when the member is missing.
std::vector<Vector3> ReadPoints(const Field& owner, const std::string& key) {
    std::vector<Vector3> out;
    if (!owner.Has(key)) return out;
    Field list = owner.Array(key);
    for (std::size_t i = 0; i < list.Size(); ++i) out.push_back(VecOf(list[i]));
    return out;
}

std::vector<BoxDesign> ReadBoxes(const Field& level, const std::string& key) {
    std::vector<BoxDesign> out;
    if (!level.Has(key)) return out;
    Field list = level.Array(key);
    for (std::size_t i = 0; i < list.Size(); ++i) {
        Field b = list[i];
        BoxDesign box{Vec(b, "position"), Vec(b, "size"), b.FloatOr("heading", 0)};
        if (!(box.size.x > 0 && box.size.y > 0 && box.size.z > 0)) b.Fail("size", "every size must be above 0");
        out.push_back(box);
    }
    return out;
}

float Positive(const Field& f, const std::string& key) {
    float v = f.Float(key);
    // Written as not above 0, so that a NaN is refused as well; a test for 0 or less would let it
    // through.
    if (!(v > 0)) f.Fail(key, "must be above 0");
    return v;
}

// An [x, z] point on the ground.
Vector3 Flat2(const Field& owner, const std::string& key) {
    Field a = owner.Array(key);
    if (a.Size() != 2) owner.Fail(key, "expected [x, z]");
    // The second number is z, not height: [12, -30] becomes (12, 0, -30).
    return {a[0].FloatValue(), 0, a[1].FloatValue()};
}

// Bounds that keep a designer file (or a fuzzer's) from asking for a grid beyond any map.
constexpr int kMaxSamples = 1025;
constexpr std::size_t kMaxHills = 256;

TerrainDesign ReadTerrain(const Field& t) {
    TerrainDesign d;
    d.origin = Flat2(t, "origin");
    d.spacing = t.Float("spacing");
    if (!(d.spacing >= 0.5f && d.spacing <= 50)) t.Fail("spacing", "must be 0.5 to 50 metres");
    Field size = t.Array("size");
    if (size.Size() != 2) t.Fail("size", "expected [columns, rows]");
    d.columns = size[0].IntValue();
    d.rows = size[1].IntValue();
    if (d.columns < 2 || d.rows < 2 || d.columns > kMaxSamples || d.rows > kMaxSamples)
        t.Fail("size", "columns and rows must be 2 to " + std::to_string(kMaxSamples));
    if (t.Has("hills")) {
        Field hills = t.Array("hills");
        if (hills.Size() > kMaxHills) t.Fail("hills", "at most " + std::to_string(kMaxHills));
        for (std::size_t i = 0; i < hills.Size(); ++i) {
            Field h = hills[i];
            HillDesign hill;
            hill.at = Flat2(h, "at");
            hill.to = h.Has("to") ? Flat2(h, "to") : hill.at;
            hill.height = h.Float("height");
            hill.radius = Positive(h, "radius");
            const std::string falloff = h.StringOr("falloff", "round");
            // Refused here because the comparison below would quietly take a misspelt word for
            // "round"; blend is checked for the same reason, where it would pass for "max".
            if (falloff != "round" && falloff != "even") h.Fail("falloff", "must be \"round\" or \"even\"");
            hill.even = falloff == "even";
            const std::string blend = h.StringOr("blend", "add");
            if (blend != "add" && blend != "max") h.Fail("blend", "must be \"add\" or \"max\"");
            hill.adds = blend == "add";
            // The height may be negative, down to -1000.
            if (hill.radius > 4000 || std::fabs(hill.height) > 1000) h.Fail("radius", "a hill reaches at most 4000 m and 1000 m high");
            d.hills.push_back(hill);
        }
    }
    // Takes no arguments and can only work from the fields set above, so it comes after the last
    // hill.
    d.Raise();
    return d;
}

SurfaceDesign ReadSurface(const Field& owner, const std::string& key) {
    Field f = owner.At(key);
    SurfaceDesign d{f.Float("friction"), f.Float("bounciness")};
    if (!(d.friction >= 0)) f.Fail("friction", "must be 0 or more");
    if (!(d.bounciness >= 0 && d.bounciness <= 1)) f.Fail("bounciness", "must be 0 to 1");
    return d;
}

}  // namespace

// Gives a pointer into levels, good until that vector changes, or null for an unknown number.
// LoadSceneDesign refuses a number used twice, so the first match is the one.
const LevelDesign* SceneDesign::Find(int number) const {
    for (const auto& l : levels)
        if (l.number == number) return &l;
    return nullptr;
}

SceneDesign LoadSceneDesign(const std::string& relative) {
    DesignerFile file(relative);
    Field root = file.root();
    SceneDesign s;
    s.scene = root.String("scene");
    Field ranks = root.Array("ranksList");
    for (std::size_t i = 0; i < ranks.Size(); ++i) {
        // Anything but an integer becomes 0 and so meets the same message as a lap count below 1.
        const int laps = ranks[i].IsInteger() ? ranks[i].IntValue() : 0;
        if (laps < 1) ranks[i].Fail("", "expected a lap count of 1 or more");
        s.ranksList.push_back(laps);
    }
    // freeDrive is either an object, which turns it on and may bring coins and ponds, or a plain
    // true or false without them.
    if (root.Has("freeDrive") && root.At("freeDrive").IsObject()) {
        Field free = root.At("freeDrive");
        s.freeDrive = true;
        s.freeCoins = ReadPoints(free, "coins");
        s.freeWater = ReadBoxes(free, "water");
    } else {
        s.freeDrive = root.BoolOr("freeDrive", false);
    }
    const std::string roads = root.StringOr("roads", "dirt");
    if (roads != "dirt" && roads != "snow") root.Fail("roads", "must be \"dirt\" or \"snow\"");
    s.snowRoads = roads == "snow";
    Field levels = root.Array("levels");
    if (levels.Size() == 0) root.Fail("levels", "needs at least one level");
    std::set<int> seen;
    for (std::size_t i = 0; i < levels.Size(); ++i) {
        Field l = levels[i];
        LevelDesign design;
        design.number = l.Int("number");
        if (design.number < 1 || design.number > MConstants::MAX_LEVELS)
            l.Fail("number", "must be 1 to " + std::to_string(MConstants::MAX_LEVELS));
        // Levels may come in any order and with gaps, but not twice, as Find would never reach the
        // second one.
        if (!seen.insert(design.number).second) l.Fail("number", "level " + std::to_string(design.number) + " twice");
        design.MissionInfo = l.StringOr("MissionInfo", "Mission Statement");
        design.time = Positive(l, "time");
        design.isTimedMission = l.Bool("isTimedMission");
        design.isSurvivalMission = l.Bool("isSurvivalMission");
        if (design.isSurvivalMission && !design.isTimedMission)
            l.Fail("isSurvivalMission", "a survival level must be timed (isTimedMission true)");
        design.goodType = static_cast<GOODS_TYPES>(EnumIndex(l, "goodType", kGoods));
        design.isPickUpLevel = l.BoolOr("isPickUpLevel", false);
        design.lvlEnv = static_cast<LVL_ENV>(EnumIndex(l, "lvlEnv", kEnvs));
        design.start = ReadPose(l.At("start"));
        // A race replaces the checkpoints and the finish, which are not read for it, so
        // checkpoints stays empty. Shape and the level check tell the two kinds apart by whether
        // race is set.
        if (l.Has("race")) {
            Field r = l.At("race");
            RaceDesign race;
            race.waypoints = ReadPoints(r, "waypoints");
            if (race.waypoints.size() < 3) r.Fail("waypoints", "a loop needs at least three waypoints");
            race.checker = ReadPose(r.At("checker"));
            race.line = ReadPose(r.At("line"));
            race.area = ReadPose(r.At("area"));
            race.explosion = Vec(r, "explosion");
            race.aiCars = r.IntOr("aiCars", 0);
            design.race = race;
        } else {
            Field cps = l.Array("checkpoints");
            if (cps.Size() < 1) l.Fail("checkpoints", "needs at least the start checkpoint");
            for (std::size_t c = 0; c < cps.Size(); ++c) design.checkpoints.push_back(ReadPose(cps[c]));
            design.finish = ReadPose(l.At("finish"));
        }
        design.coins = ReadPoints(l, "coins");
        design.water = ReadBoxes(l, "water");
        design.rocks = ReadBoxes(l, "rocks");
        if (l.Has("ramps")) {
            Field list = l.Array("ramps");
            for (std::size_t r = 0; r < list.Size(); ++r) {
                Field f = list[r];
                RampDesign ramp{Vec(f, "position"), Vec(f, "size"), f.FloatOr("heading", 0), f.Float("angle"),
                                f.FloatOr("speed", 50)};
                if (!(ramp.speedKmh > 0)) f.Fail("speed", "must be above 0");
                if (!(ramp.size.x > 0 && ramp.size.y > 0 && ramp.size.z > 0)) f.Fail("size", "every size must be above 0");
                // Strictly between the two: JumpOf takes the climb from this angle, and at 0 the
                // lip would be no higher than the low edge.
                if (!(ramp.angle > 0 && ramp.angle < 45)) f.Fail("angle", "must be above 0 and below 45 degrees");
                design.ramps.push_back(ramp);
            }
        }
        // The zone and the flag must agree: either one without the other is refused.
        if (l.Has("pickup")) {
            Field p = l.At("pickup");
            design.pickup = PickupDesign{ReadPose(p), p.BoolOr("crane", false), p.FloatOr("AnimationTime", 6)};
            if (!design.isPickUpLevel) l.Fail("pickup", "a pick-up zone needs isPickUpLevel true");
        } else if (design.isPickUpLevel) {
            l.Fail("isPickUpLevel", "a pick-up level needs its \"pickup\" zone");
        }
        if (l.Has("traffic")) {
            Field t = l.Array("traffic");
            for (std::size_t c = 0; c < t.Size(); ++c) design.traffic.push_back(ReadPose(t[c]));
        }
        s.levels.push_back(std::move(design));
    }
    if (root.Has("terrain")) s.terrain = ReadTerrain(root.At("terrain"));
    // Needs both the levels and the terrain, so it waits until the two have been read.
    Shape(s);
    return s;
}

std::vector<TruckDesign> LoadTruckSpecs() {
    DesignerFile file("data/trucks.json");
    Field list = file.root().Array("trucks");
    std::vector<TruckDesign> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        Field t = list[i];
        TruckDesign s;
        s.ID = t.Int("ID");
        // The ID repeats the place in the list, counted from 1: trucks[2] must have ID 3.
        if (s.ID != static_cast<int>(i + 1)) t.Fail("ID", "must be " + std::to_string(i + 1) + " (profile order)");
        s.name = t.String("name");
        s.mass = Positive(t, "mass");
        s.body = Vec(t, "body");
        if (!(s.body.x > 0 && s.body.y > 0 && s.body.z > 0)) t.Fail("body", "every size must be above 0");
        s.wheelRadius = Positive(t, "wheelRadius");
        s.wheelBase = Positive(t, "wheelBase");
        s.track = Positive(t, "track");
        s.motorTorque = Positive(t, "motorTorque");
        s.brakeTorque = Positive(t, "brakeTorque");
        s.steerAngle = Positive(t, "steerAngle");
        s.topSpeedKmh = Positive(t, "topSpeedKmh");
        out.push_back(std::move(s));
    }
    if (out.empty()) file.root().Fail("trucks", "needs at least one truck");
    return out;
}

}  // namespace kh::content

namespace kh::content {

MaterialsDesign LoadMaterials() {
    DesignerFile file("data/materials.json");
    Field root = file.root();
    MaterialsDesign m;
    m.land = ReadSurface(root, "Land");
    m.road = ReadSurface(root, "road");
    m.snowRoad = ReadSurface(root, "snowRoad");
    m.rock = ReadSurface(root, "rock");
    m.waterBed = ReadSurface(root, "waterBed");
    m.truckBed = ReadSurface(root, "truckBed");
    m.truckBody = ReadSurface(root, "truckBody");
    Field cargo = root.At("cargo");
    // Index k is also the name's place in kGoods, so cargo may have no more entries than the ten
    // names.
    for (std::size_t k = 0; k < m.cargo.size(); ++k) m.cargo[k] = ReadSurface(cargo, kGoods[k]);
    return m;
}

}  // namespace kh::content

namespace kh::content {

namespace {

// How far the road reaches back from the start point (under the truck as it spawns) and on
// past the finish (under the barrier that ends it).
constexpr float kRoadBefore = 15, kRoadAfter = 40;

}  // namespace

// The lowest terrain height round the box's edge, where water would run out first. Of a 5 by 5
// grid of points the inner nine are skipped, leaving 16; on a 20 by 8 m pond they lie 5 m apart
// along x and 2 m along z.
float WaterRim(const TerrainDesign& terrain, const BoxDesign& box) {
    const float h = box.heading * Mathf::Deg2Rad, c = std::cos(h), s = std::sin(h);
    float low = 1e30f;
    for (float i = -1; i <= 1; i += 0.5f)
        for (float j = -1; j <= 1; j += 0.5f) {
            if (std::fabs(i) < 1 && std::fabs(j) < 1) continue;  // the edge only
            const float lx = i * box.size.x / 2, lz = j * box.size.z / 2;
            low = std::min(low, terrain.HeightAt(box.position.x + lx * c + lz * s, box.position.z - lx * s + lz * c));
        }
    return low;
}

// Turns the file's offsets into world heights in place. Each run adds the ground again, so it must
// run once: a second run would lift a coin from 13 m, 1 m above ground at 12 m, to 25 m.
void Shape(SceneDesign& scene) {
    const TerrainDesign& terrain = scene.terrain;
    for (BoxDesign& w : scene.freeWater) w.position.y += WaterRim(terrain, w);
    for (Vector3& c : scene.freeCoins) c.y += terrain.HeightAt(c.x, c.z);
    for (LevelDesign& l : scene.levels) {
        std::vector<Vector3> way;
        // A race's road is laid through its waypoints alone, without the start point; the others
        // run from start to finish.
        if (l.race) {
            way = l.race->waypoints;
        } else {
            way.push_back(l.start.position);
            for (const Pose& c : l.checkpoints) way.push_back(c.position);
            way.push_back(l.finish.position);
        }
        // The road must be laid before raise is first used, as ground asks it for its surface. The
        // points in way are copies whose heights are still the file's offsets.
        l.road = LayRoad(way, l.race.has_value(), terrain, kRoadBefore, kRoadAfter);
        l.road.snow = scene.snowRoads;
        const auto ground = [&](const Vector3& p) {
            float h = 0;
            return l.road.SurfaceAt(p.x, p.z, h) ? h : terrain.HeightAt(p.x, p.z);
        };
        // A start given y 0.5 where the road lies at 12 m ends at 12.5 m.
        auto raise = [&](Vector3& p) { p.y += ground(p); };
        raise(l.start.position);
        for (Pose& c : l.checkpoints) raise(c.position);
        raise(l.finish.position);
        for (Vector3& c : l.coins) raise(c);
        for (BoxDesign& w : l.water) w.position.y += WaterRim(terrain, w);
        // Rocks take the terrain's height even where a road lies. The height is that of the rock's
        // top, so a file value of 1.5 puts the top 1.5 m above the ground under its middle.
        for (BoxDesign& r : l.rocks) r.position.y += terrain.HeightAt(r.position.x, r.position.z);
        for (RampDesign& r : l.ramps) raise(r.position);
        if (l.pickup) raise(l.pickup->pose.position);
        for (Pose& t : l.traffic) raise(t.position);
        if (l.race) {
            for (Vector3& w : l.race->waypoints) raise(w);
            raise(l.race->checker.position);
            raise(l.race->line.position);
            raise(l.race->area.position);
            raise(l.race->explosion);
        }
    }
}

}  // namespace kh::content
