#pragma once
// The driving scene's level manager: activates the chosen level (or the free-drive object)
// and holds the scene-wide race state.
#include <optional>
#include <vector>

#include "level/Level.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Script.h"

class LevelsManager : public kh::Script {
public:
    static inline kh::Ref<LevelsManager> instance;

    std::vector<kh::Ref<Level>> Levels;
    int currentLevelsNumbersOfLaps = 2;
    int totalVehicleReachedBeforePlayer = 0;
    int PlayerPosition = 0;
    int PlayerLaps = 0;
    float startTime = 0;
    float endTime = 0;
    int currentLevel = 0;
    std::vector<int> ranksList;
    kh::Material greenCheckPointMaterial;
    kh::Ref<kh::GameObject> Bot;
    kh::Ref<kh::GameObject> coins;
    kh::Ref<kh::GameObject> coinsAnim;
    std::vector<kh::Ref<kh::GameObject>> Env;
    std::vector<kh::Material> skyMats;
    kh::Ref<kh::GameObject> freeMode;

    void Awake() override;

    void SetStartTime();
    void SetEndTime();

    // Levels[CurrentLevelNumber − 1]; out of range throws, ending the caller's operation.
    Level& CurrentLevel() const;
    // The lap count for a rank from `ranks`, or nothing when the entry is missing.
    static std::optional<int> LapsForRank(const std::vector<int>& ranks, int rank);
};
