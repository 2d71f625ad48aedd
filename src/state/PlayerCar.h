#pragma once
// One truck in the profile: its number, prices, upgrade state, shown stats and lock flags.
#include <cstdint>
#include <string_view>

#include "platform/nrbf/Fields.h"

// Type, name and default of each field, in file order.
#define KH_PLAYER_CAR_FIELDS(X)            \
    X(std::int32_t, ID, 0)                 \
    X(std::int32_t, UnlockPrice, 0)        \
    X(std::int32_t, UpgradePrice, 0)       \
    X(std::int32_t, UpgradeLevel, 0)       \
    X(float, Speed, 0.0f)                  \
    X(float, Acceleration, 0.0f)           \
    X(float, Control, 0.0f)                \
    X(float, N2O, 0.0f)                    \
    X(bool, isLocked, false)               \
    X(bool, isFullyUpgraded, false)

struct PlayerCar {
    KH_PLAYER_CAR_FIELDS(KH_RECORD_MEMBER)

    bool operator==(const PlayerCar&) const = default;

    using Self = PlayerCar;
    static constexpr std::string_view kClassName = "PlayerCar";
    static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_PLAYER_CAR_FIELDS(KH_RECORD_FIELD)); }
};
