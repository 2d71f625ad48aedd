#pragma once
// The persisted player profile. The table below is the one list of its fields: declaration
// order is the member order of the save file, and the codec, `save show` and `save set`
// follow it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/nrbf/Fields.h"
#include "state/PlayerCar.h"
#include "state/PlayerEnvironment.h"

// Type, name and default of each field, in file order.
#define KH_PLAYER_DATA_FIELDS(X)                            \
    X(std::int32_t, PlayerGold, 10000)                      \
    X(std::int32_t, PlayerCash, 100000)                     \
    X(std::int32_t, Rank, 1)                                \
    X(std::int32_t, xpoints, 0)                             \
    X(std::vector<PlayerCar>, CarsList, {})                 \
    X(std::vector<PlayerEnvironment>, envioronmentList, {}) \
    X(std::int32_t, CurrentSelectedVehicle, 1)              \
    X(std::int32_t, LastUnlockedVehicle, 1)                 \
    X(std::int32_t, CurrentMode, 1)                         \
    X(std::int32_t, CurrentEnvironment, 1)                  \
    X(std::int32_t, SelectedControl, 0)                     \
    X(bool, isSoundOn, true)                                \
    X(bool, isPromoClicked, false)                          \
    X(std::int32_t, currentSelectMountainLevel, 1)          \
    X(std::int32_t, currentSelectLevel, 1)                  \
    X(bool, isRateUSDone, false)                            \
    X(std::int32_t, LastUnlockedLevel, 1)                   \
    X(std::int32_t, LastUnlockedMountainLevel, 1)           \
    X(float, BestTime, 500000.0f)                           \
    X(bool, isNotFirstTime, false)                          \
    X(float, SensivityValue, 1.0f)                          \
    X(bool, isHighQuality, false)

struct PlayerDataSerializeable {
    KH_PLAYER_DATA_FIELDS(KH_RECORD_MEMBER)

    bool operator==(const PlayerDataSerializeable&) const = default;

    using Self = PlayerDataSerializeable;
    static constexpr std::string_view kClassName = "PlayerDataSerializeable";
    static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_PLAYER_DATA_FIELDS(KH_RECORD_FIELD)); }
};
