#pragma once
// The promo file's root record: the promoted games in the designers' order.
#include <string_view>
#include <vector>

#include "platform/nrbf/Fields.h"
#include "promo/PromoDataSerializeableScript.h"

// Type, name and default of each field, in file order.
#define KH_PROMO_FIELDS(X) X(std::vector<PromoDataSerializeableScript>, PromoListList, {})

struct PromoDataSrialized {
    KH_PROMO_FIELDS(KH_RECORD_MEMBER)

    bool operator==(const PromoDataSrialized&) const = default;

    using Self = PromoDataSrialized;
    static constexpr std::string_view kClassName = "PromoDataSrialized";
    static constexpr auto Fields() { return kh::nrbf::FieldTable(0 KH_PROMO_FIELDS(KH_RECORD_FIELD)); }
};
