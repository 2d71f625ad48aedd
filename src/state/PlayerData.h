#pragma once
// Designer-set defaults of the first-run profile, on the profile owner's template object.
#include <cstdint>
#include <vector>

#include "platform/Script.h"

// The ten fields of a truck, as designers enter them.
struct DataContainerCar {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    std::int32_t UpgradePrice = 0;
    std::int32_t UpgradeLevel = 0;
    float Speed = 0;
    float Acceleration = 0;
    float Control = 0;
    float N2O = 0;
    bool isLocked = false;
    bool isFullyUpgraded = false;
};

// The three fields of an environment, as designers enter them.
struct PlayerEnvironmentDefaultData {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    bool isLocked = false;
};

class PlayerData : public kh::Script {
public:
    int PlayerGold = 100;
    int PlayerCash = 100;
    int CurrentPlayerLevel = 15;
    int CurrentMode = 1;
    std::vector<DataContainerCar> CarsList;
    std::vector<PlayerEnvironmentDefaultData> envioronmentList;
};
