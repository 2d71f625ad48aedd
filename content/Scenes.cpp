/*
 * Assembles the driving scenes from designer files and registers each under its name.
 * BuildDrivingScene makes the ground, camera, HUD, managers, levels and truck spawner, wiring them
 * by pointer as it goes. The registered builders draw on one shared state that reads a file when
 * it is first needed and keeps the result, so preparing a scene, asking for its levels and
 * building it share one load. RegisterScenes must come first: until then no driving scene's name
 * is known.
 */
#include "content/Scenes.h"

#include <map>
#include <optional>

#include "content/DesignerData.h"
#include "content/LevelData.h"
#include "content/MenuScene.h"
#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "content/Trucks.h"
#include "content/UiLayout.h"
#include "effects/Helper.h"
#include "effects/LayerCullingScript.h"
#include "level/CheckPointController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "level/TruckCamera.h"
#include "level/TruckSpawnManager.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/Engine.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/Skidmarks.h"
#include "state/MConstants.h"

namespace kh::content {

using namespace scenes;

void BuildDrivingScene(const SceneDesign& design, const std::vector<Prefab>& trucks, const MaterialsDesign& materials) {
    // The scene's name settles the climate, which the ground, light, backdrop, scenery and levels
    // then share.
    const looks::Climate climate = looks::ClimateOf(design.scene);
    BuildGround(design.terrain, materials, climate);
    looks::AddLighting(climate);
    looks::Backdrop(climate);

    auto& cameraObj = GameObject::Create("Main Camera");
    cameraObj.tag = "MainCamera";
    auto& camera = cameraObj.AddComponent<TruckCamera>();
    camera.actualCamera = &cameraObj.AddComponent<Camera>();
    cameraObj.AddComponent<LayerCullingScript>();
    AddListener(cameraObj);

    // The car package's one skid-mark manager, which the wheels' tracks feed.
    GameObject::Create("Skidmarks").AddComponent<Skidmarks>();

    auto& buttons = GameObject::Create("MobileDrivingButtons").AddComponent<MobileDrivingButtons>();

    auto& minimapObj = GameObject::Create("Minimap");
    auto& minimap = minimapObj.AddComponent<Minimap>();
    minimap.root = &minimapObj;
    auto& follower = GameObject::Create("PlayerFollower").AddComponent<Follower>();
    follower.SetEnabled(false);
    // The guide arrow rides above the truck and points at the checkpoint to reach next.
    auto& arrow = Child(follower.gameObject(), "GuideArrow");
    arrow.transform().localPosition = {0, 4.5f, 0};
    looks::Show(arrow, MeshShape::Cone, {1.1f, 2.2f, 1.1f}, looks::Paint("guide_arrow", {0.3f, 1, 0.35f, 1}, SurfacePattern::Plain, 0.6f))
        .turn = Quaternion::Euler(90, 0, 0);
    arrow.AddComponent<Helper>().DistanceToHide = 20;

    auto& cpc = GameObject::Create("CheckPointController").AddComponent<CheckPointController>();
    cpc.pickAudioSource = &cpc.gameObject().AddComponent<AudioSource>();
    cpc.pickAudioSource->clip = "checkpoint_pick";  // heard alike anywhere, as the screen's

    // The HUD is made in two steps: the levels below need it to exist, while FinishHud needs the
    // spawner, which is made last.
    HudMenuManager& hud = BuildHud(buttons);

    auto& managerObj = GameObject::Create("LevelsManager");
    auto& manager = managerObj.AddComponent<LevelsManager>();
    manager.ranksList = design.ranksList;
    manager.greenCheckPointMaterial = looks::Paint("checkpoint_green", {0.2f, 0.9f, 0.3f, 1}, SurfacePattern::Plain, 0.5f);
    // The marker of the armed checkpoint: the checkpoints move it to the one to reach next.
    manager.Bot = &Child(managerObj, "Bot", false);
    looks::Show(*manager.Bot, MeshShape::Cylinder, {0.8f, 40, 0.8f}, looks::Paint("armed_marker", {1, 0.24f, 0.86f, 0.55f}, SurfacePattern::Plain, 1))
        .offset = {0, 20, 0};
    looks::Part(*manager.Bot, MeshShape::Torus, {9, 9, 0.6f}, looks::Paint("armed_marker", {1, 0.24f, 0.86f, 1}, SurfacePattern::Plain, 1),
                {0, 7.2f, 0}, Quaternion::Euler(90, 0, 0));
    manager.coinsAnim = &Child(managerObj, "CoinEffect", false);
    if (design.freeDrive) {
        auto& free = GameObject::Create("FreeMode");
        // Off before it is filled, so its coins, water and cars are all made under an inactive
        // parent.
        free.SetActive(false);
        int n = 0;
        for (const auto& c : design.freeCoins) BuildCoin(free, c, ++n);
        n = 0;
        for (const auto& w : design.freeWater) BuildWater(free, w, ++n, materials);
        BuildRoamingCars(free, design.terrain);
        looks::ScatterScenery(free, Vector3::zero(), 420, design.freeWater, design.terrain, climate, 99);
        manager.freeMode = &free;
    }
    // Levels are stored by number, not by their order in the file: levels 1, 2 and 5 give five
    // slots, with number 5 in slot 4 and slots 2 and 3 left empty. Numbers must start at 1, since
    // the slot is the number less one. With no levels the list is empty.
    int highest = 0;
    for (const auto& l : design.levels) highest = std::max(highest, l.number);
    manager.Levels.resize(static_cast<std::size_t>(highest));
    for (const auto& l : design.levels) manager.Levels[static_cast<std::size_t>(l.number - 1)] = &BuildLevel(l, design.terrain, hud, materials, climate);

    BuildDemoTrucks(trucks.size());

    auto& spawnerObj = GameObject::Create("TruckSpawnManager");
    auto& spawner = spawnerObj.AddComponent<TruckSpawnManager>();
    spawner.selectableVehicles = trucks;
    spawner.PlayerFollower = &follower;
    spawner.blMiniMap = &minimap;
    FinishHud(hud, spawner);
}

// Reads the materials afresh; the registered scenes use the other overload with the materials they
// have kept.
std::vector<Prefab> TruckPrefabs() { return TruckPrefabs(LoadMaterials()); }

std::vector<Prefab> TruckPrefabs(const MaterialsDesign& materials) {
    std::vector<Prefab> trucks;
    for (const auto& t : LoadTruckSpecs()) trucks.push_back(TruckPrefab(t, materials));
    return trucks;
}

namespace {

// What the registered scenes are built from, each designer file read when a scene first needs
// it and then kept: a run reads only the files of the scenes it can reach, each once.
struct Registered {
    bool done = false;
    std::map<std::string, const char*> files;  // driving scene -> its level file
    std::map<std::string, SceneDesign> driving;
    std::optional<MaterialsDesign> materials;
    std::optional<std::vector<Prefab>> trucks;
};

// Made on the first call and kept for the rest of the run, so references into it outlive any one
// scene.
Registered& State() {
    static Registered r;
    return r;
}

const MaterialsDesign& Materials() {
    auto& s = State();
    // Filled only once the load returns: if it throws, nothing is kept and the next call tries
    // again.
    if (!s.materials) s.materials = LoadMaterials();
    return *s.materials;
}

const std::vector<Prefab>& Trucks() {
    auto& s = State();
    if (!s.trucks) s.trucks = TruckPrefabs(Materials());
    return *s.trucks;
}

// Nullptr for a name that is no driving scene.
const SceneDesign* DrivingDesign(const std::string& scene) {
    auto& s = State();
    if (auto it = s.driving.find(scene); it != s.driving.end()) return &it->second;
    auto file = s.files.find(scene);
    if (file == s.files.end()) return nullptr;
    SceneDesign design = LoadSceneDesign(file->second);
    // Checked before the design is kept, so a file naming another scene fails on every request
    // instead of being served from the map later.
    if (design.scene != scene)
        throw DesignerDataError(std::string("content/") + file->second + ": scene: must be \"" + scene +
                                "\", the scene this file builds");
    // A map's entries stay put as others are added, so this pointer holds good while further
    // scenes are loaded.
    return &s.driving.emplace(scene, std::move(design)).first->second;
}

}  // namespace

void RegisterScenes() {
    auto& state = State();
    if (state.done) return;
    state.files = {{MConstants::OffCityEnv, kOffroadLevels},
                   {MConstants::MountainEnv, kSnowLevels},
                   {MConstants::MountainEnv6, kSummerLevels}};
    // The builder copies the name and looks the design up when the scene is built, so registering
    // reads no level file. The lookup cannot give nullptr here, as every name comes from `files`;
    // a bad file throws instead.
    for (const auto& [name, file] : state.files)
        SceneRegistry::Register(name,
                                [name = name] { BuildDrivingScene(*DrivingDesign(name), Trucks(), Materials()); });
    RegisterMenuScene();
    // Set last, so a registration that throws part way is not taken for a finished one.
    state.done = true;
}

// Loads ahead what the named scene is built from, so a bad designer file fails here and not in the
// middle of building. A name that is neither the menu nor a driving scene loads the layout alone.
void PrepareScene(const std::string& name) {
    UiLayout();  // every scene's canvas is laid out from it
    if (name == MConstants::MenuScene) {
        MenuSceneDesign();
    } else if (DrivingDesign(name)) {
        // Brings in the materials as well, since the trucks are made from them.
        Trucks();
    }
}

void PrepareAllScenes() {
    // Covers only the scenes RegisterScenes has listed; before that call just the menu is
    // prepared.
    for (const auto& [name, file] : State().files) PrepareScene(name);
    PrepareScene(MConstants::MenuScene);
}

// The first question about a scene reads its level file, and throws if that file is bad. The menu
// and unknown names answer false.
bool SceneHasLevel(const std::string& scene, int level) {
    const SceneDesign* design = DrivingDesign(scene);
    if (!design) return false;
    Trucks();  // the scene's builder needs them too
    return design->Find(level) != nullptr;
}

}  // namespace kh::content
