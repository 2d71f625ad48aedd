#pragma once
// One promoted game: its number, store link (may be null) and whether it was opened.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/nrbf/Fields.h"

// Type, name and default of each field, in file order; a null link is nullopt.
#define KH_PROMO_ENTRY_FIELDS(X)                        \
    X(std::int32_t, Id, 0)                              \
    X(std::optional<std::string>, gameLink, std::nullopt) \
    X(bool, isPromoClicked, false)

struct PromoDataSerializeableScript {
    KH_PROMO_ENTRY_FIELDS(KH_RECORD_MEMBER)

    bool operator==(const PromoDataSerializeableScript&) const = default;

    using Self = PromoDataSerializeableScript;
    static constexpr std::string_view kClassName = "PromoDataSerializeableScript";
    static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_PROMO_ENTRY_FIELDS(KH_RECORD_FIELD)); }
};
