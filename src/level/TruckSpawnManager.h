#pragma once
// The driving scene's truck manager: spawns the selected truck at the level's start, puts
// it back at the reset point, and pauses the game.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Script.h"
#include "platform/vehicle/Follower.h"
#include "platform/vehicle/VehicleController.h"

class TruckSpawnManager : public kh::Script {
public:
    static inline kh::Ref<TruckSpawnManager> instance;

    std::vector<kh::Prefab> selectableVehicles;  // truck templates in the profile's order
    int selectedCarIndex = 0;
    int selectedBehaviorIndex = 0;
    kh::Ref<kh::GameObject> lastPosition;
    kh::Ref<kh::Follower> PlayerFollower;
    kh::Ref<kh::GameObject> PauseMenu;
    kh::Ref<kh::GameObject> playerPosition;
    kh::Ref<kh::Minimap> blMiniMap;

    void Awake() override;
    void Start() override;

    void Spawn();
    void ResetCar();
    void PauseGame();
    void isReset();

    // Heading of a rotation: its X and Z parts dropped (the engine normalises on use).
    static kh::Quaternion HeadingOnly(const kh::Quaternion& q) { return {0, q.y, 0, q.w}; }

    int resetAdCount() const { return countAd; }
    // Truck resets so far in this scene, for the HUD's word on each.
    int resetCount() const { return resets_; }

private:
    int countAd = 0;
    int resets_ = 0;
};
