#pragma once
// One environment in the profile: its number, price and lock flag.
#include <cstdint>

struct PlayerEnvironment {
    std::int32_t ID = 0;
    std::int32_t UnlockPrice = 0;
    bool isLocked = false;

    bool operator==(const PlayerEnvironment&) const = default;
};
