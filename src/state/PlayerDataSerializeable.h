#pragma once
// The persisted player profile; field order is the member order of the save file.
#include <cstdint>
#include <vector>

#include "state/PlayerCar.h"
#include "state/PlayerEnvironment.h"

struct PlayerDataSerializeable {
    std::int32_t PlayerGold = 10000;
    std::int32_t PlayerCash = 100000;
    std::int32_t Rank = 1;
    std::int32_t xpoints = 0;
    std::vector<PlayerCar> CarsList;
    std::vector<PlayerEnvironment> envioronmentList;
    std::int32_t CurrentSelectedVehicle = 1;
    std::int32_t LastUnlockedVehicle = 1;
    std::int32_t CurrentMode = 1;
    std::int32_t CurrentEnvironment = 1;
    std::int32_t SelectedControl = 0;
    bool isSoundOn = true;
    bool isPromoClicked = false;
    std::int32_t currentSelectMountainLevel = 1;
    std::int32_t currentSelectLevel = 1;
    bool isRateUSDone = false;
    std::int32_t LastUnlockedLevel = 1;
    std::int32_t LastUnlockedMountainLevel = 1;
    float BestTime = 500000.0f;
    bool isNotFirstTime = false;
    float SensivityValue = 1.0f;
    bool isHighQuality = false;

    bool operator==(const PlayerDataSerializeable&) const = default;
};
