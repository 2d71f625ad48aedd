#pragma once
// One truck in the profile: its number, prices, upgrade state, shown stats and lock flags.
#include <cstdint>

struct PlayerCar {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    std::int32_t UpgradePrice = 0;
    std::int32_t UpgradeLevel = 0;
    float Speed = 0.0f;
    float Acceleration = 0.0f;
    float Control = 0.0f;
    float N2O = 0.0f;
    bool isLocked = false;
    bool isFullyUpgraded = false;

    bool operator==(const PlayerCar&) const = default;
};
