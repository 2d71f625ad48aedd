#pragma once
// A driving scene for tests: the content's scene builder on designer data given in code (or
// the content's own files), a profile owner, optionally the physics world.
#include <stdexcept>
#include <string>

#include "analytics/AnalyticsScript.h"
#include "content/AppRunState.h"
#include "content/LevelData.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "level/CheckPoint.h"
#include "level/CheckPointController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "level/ReadyToGO.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "menu/MainMenuManager.h"
#include "platform/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "support/SavedProfile.h"
#include "support/ScriptedAds.h"
#include "support/TempDir.h"

namespace kh::test {

// Every loose cargo kind (the snow is a trigger heap, not a piece).
inline constexpr GOODS_TYPES kPieceKinds[] = {GOODS_TYPES::CEMENT_GOODS, GOODS_TYPES::HEYSACK_GOODS, GOODS_TYPES::PLASTIC_GOODS,
                                              GOODS_TYPES::WOOD_GOODS,   GOODS_TYPES::TREE_GOODS,    GOODS_TYPES::BOX_GOODS,
                                              GOODS_TYPES::SACK_GOODS,   GOODS_TYPES::GAS_GOODS,     GOODS_TYPES::FUEL_GOODS};

// A straight test track: start at the origin facing +z, checkpoints every 40 m.
inline content::LevelDesign StraightLevel(int number, int checkpoints = 4) {
    content::LevelDesign l;
    l.number = number;
    l.MissionInfo = "test level " + std::to_string(number);
    l.time = 200;
    l.start = {{static_cast<float>(number) * 100, 0, 0}, 0};
    for (int i = 0; i < checkpoints; ++i)
        l.checkpoints.push_back({{static_cast<float>(number) * 100, 0, 20.0f + 40.0f * static_cast<float>(i)}, 0});
    l.finish = {{static_cast<float>(number) * 100, 0, 20.0f + 40.0f * static_cast<float>(checkpoints)}, 0};
    return l;
}

struct SceneRig {
    TempDir dir;
    Engine engine;
    ScriptedAds* ads = nullptr;
    std::string sceneName = "TestDrivingScene";

    explicit SceneRig(bool physics = true) {
        content::ResetAppRunState();
        engine.app().persistentDataPath = dir.path();
        if (physics) engine.SetPhysics(std::make_unique<PhysicsWorld>());
        GameObject::Instantiate(content::ProfileOwnerPrefab());
    }
    ~SceneRig() { SceneRegistry::Unregister(sceneName); }

    void AddAds() {
        engine.Build([&] {
            auto& o = GameObject::Create("AdsManager");
            ads = &o.AddComponent<ScriptedAds>();
            GameObject::DontDestroyOnLoad(o);
        });
    }

    // Loads a scene built from `design` for `mode` and `level`, and runs its first frame.
    void Load(const content::SceneDesign& design, GAME_MODES mode, int level) {
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        static const std::vector<Prefab> trucks = content::TruckPrefabs();
        SceneRegistry::Register(sceneName, [design] { content::BuildDrivingScene(design, trucks); });
        SceneManager::LoadScene(sceneName);
        engine.Step(0.02);  // the switch
        engine.Step(0.02);  // first frame: spawn, start panel
    }

    void LoadLevels(std::vector<content::LevelDesign> levels, GAME_MODES mode, int level, bool freeDrive = false) {
        content::SceneDesign design;
        design.scene = sceneName;
        design.ranksList = {2, 3, 4, 5, 6};
        design.freeDrive = freeDrive;
        design.levels = std::move(levels);
        content::Shape(design);  // the roads, on flat ground
        Load(design, mode, level);
    }

    void PressStart() { GameObject::FindObjectOfType<ReadyToGO>()->StartGame(); }

    PlayerDataSerializeable& profile() { return PlayerDataController::Instance->playerData; }
    PlayerDataSerializeable Saved() const { return SavedProfile(dir); }
    HudMenuManager& hud() { return *HudMenuManager::instance; }
    GameObject& truck() { return *TruckSpawnManager::instance->playerPosition; }
    Rigidbody& truckBody() { return Require(truck().GetComponent<Rigidbody>()); }
    VehicleController& truckController() { return Require(truck().GetComponent<VehicleController>()); }
    std::string clock() { return Timer::Instance->timerLabel->text; }
    template <class T>
    static T& Require(T* part) {
        if (!part) throw std::logic_error("the truck lacks a part the test needs");
        return *part;
    }
    // The truck's driving collider, as checkpoints, coins and zones see it.
    Collider& truckCollider() {
        for (auto* c : truck().GetComponentsInChildren<BoxCollider>())
            if (c->CompareTag("PlayerCollider")) return *c;
        throw std::logic_error("the truck has no PlayerCollider");
    }
    Level& level() { return LevelsManager::instance->CurrentLevel(); }
    // The checkpoints of the current level, in chain order (the finish last).
    std::vector<CheckPoint*> chain() {
        std::vector<CheckPoint*> out;
        for (auto* cp : level().gameObject().GetComponentsInChildren<CheckPoint>(true)) out.push_back(cp);
        return out;
    }
};

}  // namespace kh::test
