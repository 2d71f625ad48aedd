#pragma once
// Designer data of the driving scenes (content/data/*_levels.json) and of the trucks
// (content/data/trucks.json), checked when loaded. A scene's files give heights over the ground
// (0: on it); loading lays out the terrain and each level's road and turns them into heights in
// the world: over the road where a point lies on it, else over the terrain.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "content/Road.h"
#include "content/Terrain.h"
#include "platform/Math.h"
#include "state/MConstants.h"

namespace kh::content {

struct Pose {
    Vector3 position;
    float heading = 0;  // degrees about the up axis; 0 faces +z
};

// A box placed in a level: water, rocks.
struct BoxDesign {
    Vector3 position;  // centre of the top face
    Vector3 size;
    float heading = 0;
};

// A stunt ramp: a drivable slab on the ground, its far end raised by `angle` degrees.
struct RampDesign {
    Vector3 position;  // where its low end meets the ground, middle of the edge
    Vector3 size;      // width, thickness, length
    float heading = 0;
    float angle = 10;
    float speedKmh = 50;  // the speed to take it at for a jump that lands clear
};

struct PickupDesign {
    Pose pose;
    bool crane = false;       // the snow variant with the loader crane
    float animationTime = 6;  // seconds the crane takes
};

// A lap race: a loop of waypoints, the checker and the line across it, the finish area
// beside it, the prepared explosion, and computer cars.
struct RaceDesign {
    std::vector<Vector3> waypoints;
    Pose checker, line, area;
    Vector3 explosion;
    int aiCars = 0;
};

struct LevelDesign {
    int number = 0;  // 1-based level number within its mode
    std::string MissionInfo;
    float time = 0;
    bool isTimedMission = false;
    bool isSurvivalMission = false;
    GOODS_TYPES goodType = GOODS_TYPES::CEMENT_GOODS;
    bool isPickUpLevel = false;
    LVL_ENV lvlEnv = LVL_ENV::SUMMER_04;
    Pose start;
    std::vector<Pose> checkpoints;  // the first is the start checkpoint
    Pose finish;
    std::vector<Vector3> coins;
    std::vector<BoxDesign> water;  // trigger volumes with a solid bed, tagged "Water"
    std::vector<BoxDesign> rocks;  // solid, tagged "Land"
    std::vector<RampDesign> ramps;
    std::optional<PickupDesign> pickup;
    std::vector<Pose> traffic;   // traffic cars, each with a stopper in front
    std::optional<RaceDesign> race;  // a lap race has no checkpoint chain
    RoadDesign road;                 // through the start, the checkpoints and the finish, or round the race
};

// A surface as designers set it: friction coefficient and bounciness (0 to 1).
struct SurfaceDesign {
    float friction = 0.5f;
    float bounciness = 0;
};

// Every surface of the driving scenes and the trucks (content/data/materials.json). The values
// here are the defaults for designs built in code.
struct MaterialsDesign {
    SurfaceDesign land{0.8f, 0};
    SurfaceDesign road{0.9f, 0};
    SurfaceDesign snowRoad{0.3f, 0};  // packed snow and ice: a tyre keeps little of its grip
    SurfaceDesign rock{0.7f, 0.1f};
    SurfaceDesign waterBed{0.3f, 0};
    SurfaceDesign truckBed{0.7f, 0};   // the chassis top the load rests on, and its rails
    SurfaceDesign truckBody{0.5f, 0};  // the cab
    // One per loose cargo kind, in GOODS_TYPES order (the snow heap has none).
    std::array<SurfaceDesign, 9> cargo{{{0.8f, 0},     {0.9f, 0},     {0.4f, 0.1f}, {0.55f, 0.05f}, {0.6f, 0.05f},
                                        {0.6f, 0.05f}, {0.8f, 0},     {0.3f, 0.15f}, {0.35f, 0.1f}}};
};

struct SceneDesign {
    std::string scene;
    std::vector<int> ranksList;
    bool freeDrive = false;  // the scene has a free-drive object, with these in it
    std::vector<Vector3> freeCoins;
    std::vector<BoxDesign> freeWater;
    std::vector<LevelDesign> levels;
    TerrainDesign terrain;
    bool snowRoads = false;  // its roads are of packed snow and ice ("roads": "snow"), not dirt
    // The level of a number, or nullptr.
    const LevelDesign* Find(int number) const;
};

struct TruckDesign {
    int ID = 0;
    std::string name;
    float mass = 0;
    Vector3 body;  // width, height, length
    float wheelRadius = 0;
    float wheelBase = 0;
    float track = 0;
    float motorTorque = 0;
    float brakeTorque = 0;
    float steerAngle = 0;
    float topSpeedKmh = 0;
};

// Throw DesignerDataError naming the file and the field.
SceneDesign LoadSceneDesign(const std::string& relative);
// Water stands level: its designer height is over the lowest ground around its edge, where it
// would run out.
float WaterRim(const TerrainDesign& terrain, const BoxDesign& box);
// Lays out the terrain and the levels' roads of a scene read as designed, and raises every
// position from its height over the ground to its height in the world (LoadSceneDesign does it).
void Shape(SceneDesign& scene);
std::vector<TruckDesign> LoadTruckSpecs();
MaterialsDesign LoadMaterials();

// The level files of the three driving scenes.
inline const char* const kOffroadLevels = "data/offroad_levels.json";
inline const char* const kSnowLevels = "data/snow_levels.json";
inline const char* const kSummerLevels = "data/summer_levels.json";

}  // namespace kh::content
