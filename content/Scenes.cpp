#include "content/Scenes.h"

#include <cmath>
#include <map>
#include <memory>

#include "content/LevelData.h"
#include "content/MenuScene.h"
#include "content/SceneParts.h"
#include "content/Trucks.h"
#include "level/CheckPoint.h"
#include "menu/MissionStatementController.h"
#include "level/CoinCollector.h"
#include "level/ExplosionController.h"
#include "level/FinishLineController.h"
#include "level/FinishPointMechanism.h"
#include "level/PickPassengers.h"
#include "level/stopmovement.h"
#include "level/CheckPointController.h"
#include "level/HudMenuManager.h"
#include "level/Level.h"
#include "level/LevelsManager.h"
#include "level/ReadyToGO.h"
#include "level/Timer.h"
#include "level/TruckCamera.h"
#include "level/TruckSpawnManager.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Animation.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AICar.h"
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/WaypointPath.h"
#include "results/GameOverMenuManager.h"
#include "results/PauseMenuManager.h"
#include "results/ReviveMenuManager.h"

namespace kh::content {

namespace {

constexpr float kCheckpointRadius = 7;
constexpr float kRoadWidth = 14;
constexpr float kRoadThickness = 0.1f;
constexpr float kRoadTop = 0.05f;
constexpr float kWaterAboveSurface = 0.8f;

void Place(GameObject& o, const Pose& p) {
    o.transform().SetPosition(p.position);
    o.transform().SetRotation(Quaternion::Euler(0, p.heading, 0));
}

// The HUD and its panels; the screens over the run live under it.
HudMenuManager& BuildHud(MobileDrivingButtons& buttons) {
    auto& hudObj = GameObject::Create("HUD");
    auto& hud = hudObj.AddComponent<HudMenuManager>();
    hud.FailByGoods = "The cargo fell off!";
    hud.FailByTimes = "You ran out of time!";
    hud.ReasonToFail = &Label(hudObj, "ReasonToFail");
    hud.wrongWay = &Child(hudObj, "WrongWay", false);
    hud.LapCompleteGo = &Child(hudObj, "LapComplete", false);
    hud.DoubleRewardspanel = &Child(hudObj, "DoubleRewardsPanel", false);
    hud.lapText.push_back(&Label(hudObj, "LapText", "0/2"));
    hud.posText.push_back(&Label(hudObj, "PosText"));
    hud.parkingProgress = &Child(hudObj, "ParkingProgress", false);
    auto& pick = Child(hudObj, "PickProgress", false);
    pick.AddComponent<Image>().fillAmount = 0;
    hud.pickProgress = &pick;
    hud.loading = &Child(hudObj, "Loading", false);
    hud.blackImage = &Child(hudObj, "BlackImage", false);
    hud.fireWorks = &Child(hudObj, "FireWorks", false);
    hud.cemeraBtn = &Child(hudObj, "CameraButton");
    hud.CameraTutorial = &Child(hudObj, "CameraTutorial", false);
    hud.ResetBtn = &Child(hudObj, "ResetButton");
    hud.viewingAd = &Child(hudObj, "ViewingAd", false);
    auto& resetMenu = Child(hudObj, "ResetMenu", false);
    hud.resetMenu = &resetMenu;
    hud.btnCoins = &Child(resetMenu, "PayGoldButton");
    hud.btnCoins->AddComponent<Button>().onClick.AddListener([] { HudMenuManager::instance->ResetCoins(); });
    hud.vedioAdbtn = &Child(resetMenu, "WatchVideoButton");
    hud.noCoinsPopup = &Child(hudObj, "NoCoinsPopup", false);
    hud.noVedioPopup = &Child(hudObj, "NoVideoPopup", false);

    auto& clock = Child(hudObj, "Clock");
    clock.AddComponent<Text>();
    clock.AddComponent<Timer>().timerLabel = clock.GetComponent<Text>();

    auto& startPanel = Child(hudObj, "StartPanel");
    auto& ready = startPanel.AddComponent<ReadyToGO>();
    for (int i = 0; i < 4; ++i)
        ready.TextArray.push_back(&Child(startPanel, "Count" + std::to_string(i), false));
    ready.blackImage = &Child(startPanel, "BlackFlash", false);
    ready.rcMobileButton = &buttons;
    auto& mission = Child(startPanel, "MissionInfo", false);
    mission.AddComponent<MissionStatementController>().missionText.push_back(&mission.AddComponent<Text>());
    mission.AddComponent<Button>().onClick.AddListener([&ready] { ready.StartGame(); });
    ready.MissionInfo = &mission;

    auto& over = Child(hudObj, "GameOverMenu", false);
    hud.gameOverMenu = &over;
    auto& screen = over.AddComponent<GameOverMenuManager>();
    screen.SkipUI = &Child(over, "SkipUI", false);
    screen.skipButton = &Child(over, "SkipButton", false);
    screen.CompleteUI = &Child(over, "CompleteUI", false);
    screen.FailUI = &Child(over, "FailUI", false);
    screen.RateUsUI = &Child(over, "RateUsUI", false);
    screen.winImage = &Child(over, "WinImage", false);
    screen.loseImage = &Child(over, "LoseImage", false);
    screen.goldReward = &Label(over, "GoldReward");
    screen.Currentrewardtext = &Label(over, "CurrentRewardText");
    screen.Doublerewardtext = &Label(over, "DoubleRewardText");
    screen.rcMobileButton = &buttons;
    screen.GameOverMenu = &Child(over, "MainPanel", false);
    screen.ViewAdvertisment = &Child(over, "ViewAdvertisment", false);
    // The screen's buttons, wired as the menus expect them.
    ButtonChild(*screen.CompleteUI, "NextButton", [&screen] { screen.NextLevel(); });
    ButtonChild(*screen.GameOverMenu, "RetryButton", [&screen] { screen.Retry(); });
    ButtonChild(*screen.GameOverMenu, "ExitButton", [&screen] { screen.Continue(); });
    ButtonChild(*screen.GameOverMenu, "DoubleRewardButton", [&screen] { screen.DoubleRewards(); });
    screen.skipButton->AddComponent<Button>().onClick.AddListener([&screen] { screen.skipButtonClick(); });
    ButtonChild(*screen.SkipUI, "SkipYesButton", [&screen] { screen.skipLevelYesClick(); });
    ButtonChild(*screen.SkipUI, "SkipNoButton", [&screen] { screen.skipLevelNoClick(); });
    ButtonChild(*screen.RateUsUI, "RateButton", [&screen] { screen.RateUSURL(); });
    ButtonChild(*screen.RateUsUI, "LaterButton", [&screen] { screen.closeRateUs(); });
    ButtonChild(*screen.RateUsUI, "NeverButton", [&screen] { screen.NeverShoRateUS(); });

    auto& revive = Child(hudObj, "ReviveMenu", false);
    revive.AddComponent<ReviveMenuManager>();
    hud.reviveMenu = &revive;
    return hud;
}

// One checkpoint: the trigger sphere, its target (the spot it stands for) and a mesh.
CheckPoint& BuildCheckPoint(GameObject& level, const std::string& name, const Pose& pose) {
    auto& o = Child(level, name);
    Place(o, pose);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = kCheckpointRadius;
    sphere.isTrigger = true;
    sphere.enabled = false;  // armed by the checkpoint before it
    o.AddComponent<MeshRenderer>().material = {"checkpoint_ring"};
    auto& cp = o.AddComponent<CheckPoint>();
    auto& target = Child(o, "Target");
    target.transform().localPosition = Vector3::zero();
    cp.target = &target;
    return cp;
}

// The drivable way: flat strips, a little above the "Land" around them, through `points`.
void BuildRoad(GameObject& level, const std::vector<Vector3>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vector3 a = points[i], b = points[i + 1];
        const Vector3 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        auto& strip = Child(level, "Road" + std::to_string(i + 1));
        strip.transform().SetPosition({(a.x + b.x) / 2, kRoadTop - kRoadThickness / 2, (a.z + b.z) / 2});
        strip.transform().SetRotation(Quaternion::Euler(0, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0));
        strip.AddComponent<BoxCollider>().size = {kRoadWidth, kRoadThickness, length + kRoadWidth};
        strip.AddComponent<MeshRenderer>().material = {"dirt_road"};
    }
}

GameObject& BuildBox(GameObject& parent, const std::string& name, const BoxDesign& box, const std::string& tag) {
    auto& o = Child(parent, name);
    o.tag = tag;
    o.transform().SetPosition(box.position - Vector3{0, box.size.y / 2, 0});
    o.transform().SetRotation(Quaternion::Euler(0, box.heading, 0));
    o.AddComponent<BoxCollider>().size = box.size;
    return o;
}

// Water: a trigger volume for the truck and a solid bed that sunk cargo lands on.
void BuildWater(GameObject& level, const BoxDesign& box, int n) {
    // The volume reaches a little above the surface, so wheels and body wading in touch it.
    BoxDesign volume{box.position + Vector3{0, kWaterAboveSurface, 0}, box.size + Vector3{0, kWaterAboveSurface, 0}, box.heading};
    auto& water = BuildBox(level, "Water" + std::to_string(n), volume, "Water");
    water.GetComponent<BoxCollider>()->isTrigger = true;
    water.AddComponent<MeshRenderer>().material = {"water"};
    BoxDesign bed{box.position - Vector3{0, box.size.y, 0}, {box.size.x, 0.2f, box.size.z}, box.heading};
    BuildBox(level, "WaterBed" + std::to_string(n), bed, "Water");
}

void BuildCoin(GameObject& level, const Vector3& at, int n) {
    auto& coin = Child(level, "Coin" + std::to_string(n));
    coin.transform().SetPosition(at);
    auto& sphere = coin.AddComponent<SphereCollider>();
    sphere.radius = 1.5f;
    sphere.isTrigger = true;
    coin.AddComponent<MeshRenderer>().material = {"gold_coin"};
    coin.AddComponent<CoinCollector>();
}

void BuildPickup(GameObject& level, const PickupDesign& design) {
    auto& zone = Child(level, "PickupZone");
    Place(zone, design.pose);
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {9, 4, 9};
    box.center = {0, 2, 0};
    box.isTrigger = true;
    zone.AddComponent<MeshRenderer>().material = {"pickup_zone"};
    auto& pick = zone.AddComponent<PickPassengers>();
    auto& cam = Child(zone, "CutSceneCamera");
    cam.transform().localPosition = {8, 6, -8};
    cam.AddComponent<Camera>();
    pick.innerCam = &cam;
    auto& goods = Child(zone, "GoodsToPick");
    goods.transform().localPosition = {6, 0, 0};
    goods.AddComponent<MeshRenderer>().material = {"cargo_pile"};
    pick.GoodsToPick = &goods;
    pick.IsSnowLevel = design.crane;
    pick.AnimationTime = design.animationTime;
    if (design.crane) {
        auto& crane = Child(zone, "LoaderCrane");
        crane.transform().localPosition = {5, 0, 5};
        auto& animator = crane.AddComponent<Animator>();
        animator.enabled = false;  // the cut-scene starts it
        pick.LoaderObject = &animator;
        auto& sound = crane.AddComponent<AudioSource>();
        sound.clip = "crane_motor";
        sound.enabled = false;
        pick.CrainSound = &sound;
    }
}

void BuildTraffic(GameObject& level, const Pose& pose, int n) {
    auto& car = Child(level, "TrafficCar" + std::to_string(n));
    Place(car, pose);
    car.AddComponent<Rigidbody>().SetKinematic(true);
    auto& body = car.AddComponent<BoxCollider>();
    body.size = {2, 1.6f, 4.5f};
    body.center = {0, 0.8f, 0};
    car.AddComponent<TrafficCar>();
    car.AddComponent<TrafficAI>();
    auto& stopper = Child(car, "Stopper");
    stopper.transform().localPosition = {0, 1, 9};
    auto& zone = stopper.AddComponent<BoxCollider>();
    zone.size = {8, 3, 10};
    zone.isTrigger = true;
    stopper.AddComponent<stopmovement>();
}

GameObject& TriggerBox(GameObject& parent, const std::string& name, const Pose& pose, const Vector3& size) {
    auto& o = Child(parent, name);
    Place(o, pose);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.center = {0, size.y / 2, 0};
    box.isTrigger = true;
    return o;
}

// A lap race: the loop, the checker and the line across it, the finish area beside the
// line, the prepared wreck that blows up in a crash, and the computer cars.
void BuildRace(GameObject& levelObj, Level& level, const RaceDesign& race) {
    auto& pathObj = Child(levelObj, "RacePath");
    auto& path = pathObj.AddComponent<WaypointPath>();
    path.points = race.waypoints;
    std::vector<Vector3> loop = race.waypoints;
    loop.push_back(race.waypoints.front());
    BuildRoad(levelObj, loop);

    auto& checker = TriggerBox(levelObj, "FinishChecker", race.checker, {kRoadWidth + 4, 4, 2});
    auto& check = checker.AddComponent<FinishPointMechanism>();
    check.isfinishLineCorectChecker = true;
    auto& hurdle = Child(checker, "Hurdle");
    hurdle.AddComponent<MeshRenderer>().material = {"barrier"};
    check.hurdle = &hurdle;
    TriggerBox(levelObj, "FinishLine", race.line, {kRoadWidth + 4, 4, 2}).AddComponent<FinishPointMechanism>();
    auto& area = TriggerBox(levelObj, "FinishArea", race.area, {12, 4, 12});
    auto& finish = area.AddComponent<FinishLineController>();
    auto& cylinder = Child(area, "ParkingMarker");
    cylinder.AddComponent<MeshRenderer>().material = {"parking_marker"};
    finish.cylinder = &cylinder;

    auto& wreck = Child(levelObj, "Wreck");
    wreck.transform().SetPosition(race.explosion);
    auto& boom = wreck.AddComponent<ExplosionController>();
    auto& hull = Child(wreck, "Hull");
    hull.AddComponent<MeshRenderer>().material = {"wreck"};
    boom.partsToDeactive.push_back(&hull);
    for (int i = 0; i < 3; ++i) {
        auto& part = Child(wreck, "Part" + std::to_string(i + 1));
        part.transform().localPosition = {static_cast<float>(i) - 1.0f, 0.5f, 0};
        part.AddComponent<Rigidbody>().mass = 30;
        part.AddComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
        boom.partsToExplode.push_back(&part);
    }
    auto& fire = Child(wreck, "Fire", false);
    fire.AddComponent<MeshRenderer>().material = {"fire"};
    boom.particle = &fire;

    for (int i = 0; i < race.aiCars; ++i) {
        auto& car = Child(levelObj, "ComputerCar" + std::to_string(i + 1));
        car.transform().SetPosition(race.waypoints.front() + Vector3{(i % 2 ? 4.0f : -4.0f), 0, -8.0f * static_cast<float>(i + 1)});
        car.AddComponent<Rigidbody>().SetKinematic(true);
        auto& ai = car.AddComponent<AICar>();
        ai.path = &path;
        ai.SetDrivingEnabled(false);  // switched on one by one when the countdown ends
        auto& body = Child(car, "Body");
        body.tag = "AICarCollider";
        auto& box = body.AddComponent<BoxCollider>();
        box.size = {2, 1.5f, 4.2f};
        box.center = {0, 0.75f, 0};
        level.smartCarList.push_back(&ai);
    }
}

// The checkpoint chain from the start checkpoint to the finish, and the road through it.
void BuildChain(GameObject& obj, const LevelDesign& design) {
    std::vector<CheckPoint*> chain;
    for (std::size_t i = 0; i < design.checkpoints.size(); ++i)
        chain.push_back(&BuildCheckPoint(obj, "CheckPoint_" + std::to_string(i + 1), design.checkpoints[i]));
    chain.push_back(&BuildCheckPoint(obj, "Finish", design.finish));
    CheckPoint& first = *chain.front();
    first.isStartPoint = true;
    if (auto* ring = first.GetComponent<SphereCollider>()) ring->enabled = true;  // added by BuildCheckPoint
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->nextPoint = &chain[i + 1]->gameObject();
        // Only the start checkpoint runs its first-frame arming of its successor; the rest
        // are armed one at a time as the truck passes. A checkpoint's trigger reaches its
        // script whether the script is enabled or not.
        if (i > 0) chain[i]->SetEnabled(false);
    }
    CheckPoint& finish = *chain.back();
    finish.isFinishPoint = true;
    finish.SetEnabled(false);
    finish.nextPoint = &Child(finish.gameObject(), "FinishBanner", false);

    std::vector<Vector3> way{design.start.position};
    for (const auto& c : design.checkpoints) way.push_back(c.position);
    way.push_back(design.finish.position);
    BuildRoad(obj, way);
}

Level& BuildLevel(const LevelDesign& design) {
    auto& obj = GameObject::Create("Level_" + std::to_string(design.number));
    obj.SetActive(false);
    auto& level = obj.AddComponent<Level>();
    level.time = design.time;
    level.isTimedMission = design.isTimedMission;
    level.isSurvivalMission = design.isSurvivalMission;
    level.goodType = design.goodType;
    level.isPickUpLevel = design.isPickUpLevel;
    level.MissionInfo = design.MissionInfo;
    level.lvlEnv = design.lvlEnv;
    auto& start = Child(obj, "StartPoint");
    Place(start, design.start);
    level.LastKnownPosition = &start;
    for (int i = 1; i <= 4; ++i) level.CamerasList.push_back(&Child(obj, "CountdownCamera" + std::to_string(i), false));

    if (design.race)
        BuildRace(obj, level, *design.race);
    else
        BuildChain(obj, design);
    int n = 0;
    for (const auto& w : design.water) BuildWater(obj, w, ++n);
    n = 0;
    for (const auto& r : design.rocks) BuildBox(obj, "Rock" + std::to_string(++n), r, "Land");
    n = 0;
    for (const auto& c : design.coins) BuildCoin(obj, c, ++n);
    if (design.pickup) BuildPickup(obj, *design.pickup);
    n = 0;
    for (const auto& t : design.traffic) BuildTraffic(obj, t, ++n);
    return level;
}

}  // namespace

void BuildDrivingScene(const SceneDesign& design, const std::vector<Prefab>& trucks) {
    // Everything off the drivable way is "Land": cargo must not touch it.
    auto& ground = GameObject::Create("Ground");
    ground.tag = "Land";
    ground.AddComponent<PlaneCollider>();

    auto& cameraObj = GameObject::Create("Main Camera");
    cameraObj.tag = "MainCamera";
    auto& camera = cameraObj.AddComponent<TruckCamera>();
    camera.actualCamera = &cameraObj.AddComponent<Camera>();

    auto& buttons = GameObject::Create("MobileDrivingButtons").AddComponent<MobileDrivingButtons>();

    auto& minimapObj = GameObject::Create("Minimap");
    auto& minimap = minimapObj.AddComponent<Minimap>();
    minimap.root = &minimapObj;
    auto& follower = GameObject::Create("PlayerFollower").AddComponent<Follower>();
    follower.SetEnabled(false);

    auto& cpc = GameObject::Create("CheckPointController").AddComponent<CheckPointController>();
    cpc.pickAudioSource = &cpc.gameObject().AddComponent<AudioSource>();
    cpc.pickAudioSource->clip = "checkpoint_pick";

    HudMenuManager& hud = BuildHud(buttons);

    auto& managerObj = GameObject::Create("LevelsManager");
    auto& manager = managerObj.AddComponent<LevelsManager>();
    manager.ranksList = design.ranksList;
    manager.greenCheckPointMaterial = {"checkpoint_green"};
    manager.Bot = &Child(managerObj, "Bot", false);
    manager.coinsAnim = &Child(managerObj, "CoinEffect", false);
    if (design.freeDrive) {
        auto& free = GameObject::Create("FreeMode");
        free.SetActive(false);
        int n = 0;
        for (const auto& c : design.freeCoins) BuildCoin(free, c, ++n);
        n = 0;
        for (const auto& w : design.freeWater) BuildWater(free, w, ++n);
        manager.freeMode = &free;
    }
    int highest = 0;
    for (const auto& l : design.levels) highest = std::max(highest, l.number);
    manager.Levels.resize(static_cast<std::size_t>(highest));
    for (const auto& l : design.levels) manager.Levels[static_cast<std::size_t>(l.number - 1)] = &BuildLevel(l);

    auto& spawnerObj = GameObject::Create("TruckSpawnManager");
    auto& spawner = spawnerObj.AddComponent<TruckSpawnManager>();
    spawner.selectableVehicles = trucks;
    spawner.PlayerFollower = &follower;
    spawner.blMiniMap = &minimap;
    auto& pause = Child(hud.gameObject(), "PauseMenu", false);
    pause.AddComponent<PauseMenuManager>();
    spawner.PauseMenu = &pause;
}

std::vector<Prefab> TruckPrefabs() {
    std::vector<Prefab> trucks;
    for (const auto& t : LoadTruckSpecs()) trucks.push_back(TruckPrefab(t));
    return trucks;
}

namespace {

struct Registered {
    std::map<std::string, std::shared_ptr<SceneDesign>> driving;
};

Registered& State() {
    static Registered r;
    return r;
}

}  // namespace

void RegisterScenes() {
    auto& state = State();
    if (!state.driving.empty()) return;
    const std::vector<Prefab> trucks = TruckPrefabs();
    for (const char* file : {kOffroadLevels, kSnowLevels, kSummerLevels}) {
        auto design = std::make_shared<SceneDesign>(LoadSceneDesign(file));
        state.driving[design->scene] = design;
        SceneRegistry::Register(design->scene, [design, trucks] { BuildDrivingScene(*design, trucks); });
    }
    RegisterMenuScene();
}

bool SceneHasLevel(const std::string& scene, int level) {
    auto& d = State().driving;
    auto it = d.find(scene);
    return it != d.end() && it->second->Find(level) != nullptr;
}

}  // namespace kh::content
