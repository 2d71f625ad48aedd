/*
 * Checks the shipped levels and the checker that judges them. CheckCourses returns one line per
 * problem, and it is run on the three real scene files, which must give none, and on a small scene
 * built in code that gets one fault per row, which must give the line expected. The remaining
 * tests load the same files and compare them with the rules of the game around them: the scene
 * each menu leads to, levels held by two scenes, climbs, and the variety of goods and hazards.
 * Most of them gather facts over a whole file or campaign before judging, so a failure can show
 * more than the first bad level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "content/ContentDir.h"
#include "content/LevelCheck.h"
#include "content/LevelData.h"
#include "state/MConstants.h"

namespace {

using namespace kh::content;

// The tests that walk all scenes use this list, so a new scene file is covered only once it is
// added here.
const char* const kFiles[] = {kOffroadLevels, kSnowLevels, kSummerLevels};

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(LevelContent, EveryCourseRunsOnDryOpenGroundInsideTheMapFromAStartOffTheOrigin) {
    for (const char* file : kFiles) {
        // The problems come back as a list, so one failing run prints all that were found in the
        // file.
        const auto problems = CheckCourses(LoadSceneDesign(file), file);
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    }
}

// A small level with a straight course along +z, then one fault per row.
struct Fault {
    const char* name;
    // Changes the scene while its heights are still as in a level file, before SmallScene raises
    // the terrain.
    std::function<void(SceneDesign&)> apply;
    const char* expected;  // part of the line naming the field
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// Holds no state: each test builds its scenes anew through SmallScene, so no fault reaches another
// row.
class CourseFaults : public ::testing::TestWithParam<Fault> {};

// Heights over the ground, as a level file gives them, on a terrain with a gentle rise.
SceneDesign SmallScene(const std::function<void(SceneDesign&)>& fault) {
    SceneDesign scene;
    scene.terrain.origin = {0, 0, -100};
    scene.terrain.columns = scene.terrain.rows = 81;
    scene.terrain.hills.push_back({{70, 0, 100}, {70, 0, 100}, 4, 40});
    LevelDesign l;
    l.number = 1;
    // The way runs along x = 100, from the start at z = 0 through checkpoints at 25 and 70 to the
    // finish at 115. The pond's middle is 30 m to the right of it and the rock's 20 m to the left,
    // so the faults can move them onto it.
    l.start = {{100, 0, 0}, 0};
    l.checkpoints = {{{100, 0, 25}, 0}, {{100, 0, 70}, 0}};
    l.finish = {{100, 0, 115}, 0};
    l.coins.push_back({100, 1, 50});
    l.water.push_back({{130, 0.02f, 70}, {20, 1.5f, 20}, 0});
    l.rocks.push_back({{80, 1.5f, 40}, {6, 3, 10}, 0});
    l.ramps.push_back({{125, 0, -20}, {6, 0.5f, 10}, 0, 14, 50});  // 25 m right of the way, along it
    scene.levels.push_back(l);
    // The fault must come before the two calls below: a hill it adds is then part of the terrain
    // they work on, and a position it changes still counts as a height over the ground.
    fault(scene);
    scene.terrain.Raise();
    Shape(scene);
    return scene;
}

TEST_P(CourseFaults, AreReportedWithTheFileAndTheField) {
    // The scene without a fault must pass first, or a row could succeed on a problem that was
    // there all along. The file name is never opened; it only appears in the messages.
    const auto sound = CheckCourses(SmallScene([](SceneDesign&) {}), "data/x.json");
    ASSERT_TRUE(sound.empty()) << Joined(sound);
    const auto problems = CheckCourses(SmallScene(GetParam().apply), "data/x.json");
    const std::string expected = std::string("content/data/x.json: levels[0].") + GetParam().expected;
    // One fault may cause several problems, so it is enough that one line holds the expected text.
    // A search is used because many messages go on with measured numbers that the rows leave out.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(expected) != std::string::npos; }))
        << Joined(problems);
}

// Fields are counted from 0 and obstacles from 1: water[0] is "water 1", and a ramp pushed behind
// the existing one is "ramp 2". Several rows break a single limit of the one ramp, such as its
// angle, its speed, its run-up or its landing, and leave the rest as built, so the message shows
// which limit was hit.
const Fault kFaults[] = {
    {"StartAtTheOrigin", [](SceneDesign& s) { s.levels[0].start.position = {0, 0, 0}; }, "start: sits at the origin"},
    {"CheckpointOffTheMap", [](SceneDesign& s) { s.levels[0].finish.position = {100, 0, 1200}; }, "finish: lies off the map"},
    {"CheckpointInWater", [](SceneDesign& s) { s.levels[0].water[0].position = {100, 0.02f, 25}; },
     "checkpoints[0]: lies in water 1"},
    {"WaterAcrossTheWay", [](SceneDesign& s) { s.levels[0].water[0].position = {110, 0.02f, 50}; },
     "checkpoints[1]: the way to it from checkpoints[0] crosses water 1"},
    {"RockOnTheWay", [](SceneDesign& s) { s.levels[0].rocks[0].position = {95, 1.5f, 90}; },
     "finish: the way to it from checkpoints[1] crosses rock 1"},
    {"RampOnTheWay", [](SceneDesign& s) { s.levels[0].ramps.push_back({{100, 0, 5}, {6, 0.5f, 10}, 0, 12}); },
     "checkpoints[0]: the way to it from start crosses ramp 2"},
    {"RampTooFlatToJump", [](SceneDesign& s) { s.levels[0].ramps[0].angle = 4; }, "ramps[0]: at 50 km/h its lip flies"},
    {"RampTooSlowToJump", [](SceneDesign& s) { s.levels[0].ramps[0].speedKmh = 35; }, "ramps[0]: at 35 km/h its lip flies"},
    {"RampRunUpOverARock", [](SceneDesign& s) { s.levels[0].rocks.push_back({{126, 1.5f, -38}, {4, 3, 4}, 0}); },
     "ramps[0]: its run-up crosses rock 2"},
    {"RampRunUpOverABump", [](SceneDesign& s) { s.terrain.hills.push_back({{125, 0, -35}, {125, 0, -35}, 1.5f, 6}); },
     "ramps[0]: its run-up is not even"},
    {"RampLandingInWater", [](SceneDesign& s) { s.levels[0].water.push_back({{124, 0.02f, 12}, {8, 1.5f, 8}, 0}); },
     "ramps[0]: its flight and landing cross water 2"},
    {"RampLandingOnTheRoad",
     [](SceneDesign& s) {
         // Moves the ramp 45 m to the right of the way and gives it a quarter turn, so that its
         // jump goes across the road instead of along it.
         s.levels[0].ramps[0].position = {145, 0, 40};
         s.levels[0].ramps[0].heading = -90;
     },
     "ramps[0]: its flight and landing cross the road"},
    {"RampLandingDeepDown", [](SceneDesign& s) { s.terrain.hills.push_back({{125, 0, 12}, {125, 0, 12}, -7, 30}); },
     "ramps[0]: its jump comes down"},
    {"RampLandingOnASlope", [](SceneDesign& s) { s.terrain.hills.push_back({{131, 0, 15}, {131, 0, 15}, 3, 10}); },
     "ramps[0]: it lands on a"},
    {"PickupBesideTheWay",
     [](SceneDesign& s) {
         // The flag is set along with the zone, since the loader accepts a zone only on a pick-up
         // level. At z = 50 the zone lies beside the stretch between the two checkpoints, so its
         // distance is just 112 - 100 = 12.0 m.
         s.levels[0].isPickUpLevel = true;
         s.levels[0].pickup = PickupDesign{{{112, 0, 50}, 0}};
     },
     "pickup: lies 12.0 m off the way"},
    {"StartInFreeDriveWater",
     [](SceneDesign& s) {
         // This water belongs to the scene, not to the level, yet the level's start is checked
         // against it as well.
         s.freeDrive = true;
         s.freeWater.push_back({{100, 0.02f, -10}, {20, 1.5f, 10}, 0});
     },
     "start: lies in free drive's water 1"},
    {"CheckpointOnASteepGrade",
     [](SceneDesign& s) { s.terrain.hills.push_back({{100, 0, 90}, {60, 0, 90}, 25, 40}); },
     "checkpoints[1]: stands on a"},
    {"CoinUnderTheTerrain", [](SceneDesign& s) { s.levels[0].coins[0].y = -2; }, "coins[0]: lies 1."},
    {"RockAboveTheTerrain", [](SceneDesign& s) { s.levels[0].rocks[0].position.y = 4; }, "rocks[0]: floats above"},
    {"RockUnderTheTerrain", [](SceneDesign& s) { s.levels[0].rocks[0].position.y = -0.5f; }, "rocks[0]: lies under"},
};

// Makes a failing row show up under its fault's name instead of a number.
INSTANTIATE_TEST_SUITE_P(Content, CourseFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// On a road as slick as ice the tyres, not the engine, set the steepest grade a truck can pull
// away on: a stop on a 15% grade passes on dirt and fails on a road of little grip.
TEST(LevelContent, OnASlickRoadTheTyresSetTheSteepestGradeAtAStop) {
    auto materials = LoadMaterials();
    // Only the snow road is changed, so the dirt road keeps the grip it was loaded with and serves
    // as the comparison.
    materials.snowRoad.friction = 0.08f;  // a tenth of a tyre's grip
    for (bool snow : {false, true}) {
        // Both rounds build the same hill and differ only in the kind of road, so a different
        // verdict can come only from the grip.
        const SceneDesign scene = SmallScene([snow](SceneDesign& s) {
            s.snowRoads = snow;
            s.terrain.hills.push_back({{100, 0, 90}, {100, 0, 90}, 4, 40});  // 15% at checkpoints[1]
        });
        // Trucks and materials are passed in here, unlike in the other tests, because the check
        // has to see the changed friction.
        const auto problems = CheckCourses(scene, "data/x.json", LoadTruckSpecs(), materials);
        const bool steep = std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
            // The text stops after the first digit of the grade, so a measured 15% matches, and so
            // would any other grade that starts with 1.
            return p.find("levels[0].checkpoints[1]: stands on a 1") != std::string::npos;
        });
        // Fails both ways: if the slick road lets the stop pass, or if the dirt road refuses it.
        EXPECT_EQ(steep, snow) << Joined(problems);
    }
}

// Both ways into a driving scene (the garage's play button and the environment menu) must
// find the level object there, for every level of both campaigns.
TEST(LevelContent, EverySceneRuleLandsOnALevelOfItsScene) {
    std::map<std::string, SceneDesign> scenes;
    for (const char* file : kFiles) {
        auto d = LoadSceneDesign(file);
        // Keyed by the scene name written inside the file, because that is what the scene rules
        // return.
        scenes[d.scene] = d;
    }
    auto has = [&](const std::optional<std::string>& scene, int n) {
        // The order matters: at would throw for a scene that none of the files holds, so count is
        // asked first. No scene, an unknown scene and a missing level all give false.
        return scene && scenes.count(*scene) && scenes.at(*scene).Find(n) != nullptr;
    };
    // Level numbers start at 1 and MAX_LEVELS itself is included. Each number is tried in both
    // campaigns and from both menus, which makes four lookups a level.
    for (int n = 1; n <= MConstants::MAX_LEVELS; ++n) {
        EXPECT_TRUE(has(DrivingSceneForMode(GAME_MODES::LEVEL, n), n)) << "level " << n;
        EXPECT_TRUE(has(DrivingSceneForMode(GAME_MODES::MOUNTAIN_LEVELS, n), n)) << "mountain level " << n;
        EXPECT_TRUE(has(EnvironmentMenuSceneFor(1, n), n)) << "level " << n << " from the environment menu";
        EXPECT_TRUE(has(EnvironmentMenuSceneFor(2, n), n)) << "mountain level " << n << " from the environment menu";
    }
    // If no file holds the free mode's scene, at throws and the test fails here too.
    EXPECT_TRUE(scenes.at(MConstants::FreeModeEnv).freeDrive);
}

// Reads the plain JSON instead of the loaded design, so the comparison also covers members the
// loader might change or pass over. The key is the level's number as text, which pairs levels even
// if the files list them in a different order.
nlohmann::json LevelsByNumber(const char* file) {
    std::ifstream in(ContentDir() + "/" + file);
    const nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& l : doc.at("levels")) out[std::to_string(l["number"].get<int>())] = l;
    return out;
}

// A mountain level reached from either menu is the same level in both scenes.
TEST(LevelContent, AMountainLevelHeldByBothScenesIsTheSameInEach) {
    const auto snow = LevelsByNumber(kSnowLevels), summer = LevelsByNumber(kSummerLevels);
    // Counts the pairs compared. Without the check below, the test would pass with nothing
    // compared if the two files had no level number in common.
    int shared = 0;
    for (auto it = snow.begin(); it != snow.end(); ++it)
        if (summer.contains(it.key())) {
            ++shared;
            EXPECT_EQ(it.value(), summer.at(it.key())) << "mountain level " << it.key();
        }
    EXPECT_GT(shared, 0);
    // And on the same ground: each scene's terrain lays it out alike.
    const auto snowDesign = LoadSceneDesign(kSnowLevels), summerDesign = LoadSceneDesign(kSummerLevels);
    for (const auto& l : snowDesign.levels)
        if (const LevelDesign* twin = summerDesign.Find(l.number)) {
            // The sizes must match before the loop, which uses one index for both roads and would
            // otherwise run past the end of the shorter one.
            ASSERT_EQ(l.road.sections.size(), twin->road.sections.size()) << "mountain level " << l.number;
            for (std::size_t i = 0; i < l.road.sections.size(); ++i)
                ASSERT_NEAR(l.road.sections[i].centre.y, twin->road.sections[i].centre.y, 1e-3)
                    << "mountain level " << l.number << ", road section " << i;
        }
}

// Mountain levels climb and descend at least 40 m between their lowest and highest way or road
// point, offroad levels cross at least 8 m, and each mountain scene's roads climb 15% somewhere.
TEST(LevelContent, MountainLevelsClimbFortyMetresAndOffroadLevelsEight) {
    for (const char* file : kFiles) {
        const auto design = LoadSceneDesign(file);
        // Made a string first, since comparing two char pointers would compare addresses and not
        // the text. Offroad levels need 8 m, both mountain files 40 m.
        const float need = std::string(file) == kOffroadLevels ? 8 : 40;
        float steepest = 0;
        std::string table;
        // Remembers that some level fell short instead of stopping there, so the failure can print
        // the table of all levels in the file.
        bool short_ = false;
        for (const auto& l : design.levels) {
            const Relief r = ReliefOf(l);
            steepest = std::max(steepest, r.steepest);
            table += "level " + std::to_string(l.number) + ": " + std::to_string(r.lowest) + " to " +
                     std::to_string(r.highest) + " m, steepest " + std::to_string(r.steepest * 100) + "%\n";
            short_ = short_ || r.Span() < need;
        }
        EXPECT_FALSE(short_) << file << " needs " << need << " m a level:\n" << table;
        // True for the mountain scenes only. The 15% is asked of the scene's steepest level, not
        // of each one, and grades are fractions here: 0.15 is the 15% that the table shows.
        if (need > 8) {
            EXPECT_GE(steepest, 0.15f) << file << "\n" << table;
        }
    }
}

TEST(LevelContent, TheCampaignsUseEveryCargoKindAndEveryKindOfRunAndHazard) {
    // Both sets are filled across all three files, so a kind counts as used if a single level of
    // either campaign has it.
    std::set<int> goods;
    std::set<std::string> kinds;
    for (const char* file : kFiles)
        for (const auto& l : LoadSceneDesign(file).levels) {
            goods.insert(static_cast<int>(l.goodType));
            // Gives each level exactly one of three kinds. Survival is looked at only for a timed
            // level, which fits the loader's rule that a survival level must be timed.
            kinds.insert(!l.isTimedMission ? "untimed" : l.isSurvivalMission ? "survival" : "timed");
            if (l.pickup) kinds.insert(l.pickup->crane ? "crane pick-up" : "plain pick-up");
            if (l.race) kinds.insert("lap race");
            if (!l.traffic.empty()) kinds.insert("traffic");
            if (!l.water.empty()) kinds.insert("water");
            if (!l.rocks.empty()) kinds.insert("rocks");
            if (!l.ramps.empty()) kinds.insert("ramps");
            if (!l.coins.empty()) kinds.insert("coins");
        }
    // Ten is the number of goods names the loader accepts in goodType, so a new kind of goods
    // needs a level that carries it and a new count here.
    EXPECT_EQ(goods.size(), 10u);
    // The sets must be equal, so a missing kind fails and so does an extra one: a kind added in
    // the loop above has to be listed here as well.
    EXPECT_EQ(kinds, (std::set<std::string>{"untimed", "timed", "survival", "crane pick-up", "plain pick-up", "lap race",
                                            "traffic", "water", "rocks", "ramps", "coins"}));
}

}  // namespace
