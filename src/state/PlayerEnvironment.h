#pragma once
// One environment in the profile: its number, price and lock flag.
#include <cstdint>
#include <string_view>

#include "platform/nrbf/Fields.h"

// Type, name and default of each field, in file order.
#define KH_PLAYER_ENVIRONMENT_FIELDS(X)    \
    X(std::int32_t, ID, 0)                 \
    X(std::int32_t, UnlockPrice, 0)        \
    X(bool, isLocked, false)

struct PlayerEnvironment {
    KH_PLAYER_ENVIRONMENT_FIELDS(KH_RECORD_MEMBER)

    bool operator==(const PlayerEnvironment&) const = default;

    using Self = PlayerEnvironment;
    static constexpr std::string_view kClassName = "PlayerEnvironment";
    static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_PLAYER_ENVIRONMENT_FIELDS(KH_RECORD_FIELD)); }
};
