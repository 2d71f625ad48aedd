#pragma once
// The promo file's root record: the promoted games in the designers' order.
#include <vector>

#include "promo/PromoDataSerializeableScript.h"

struct PromoDataSrialized {
    std::vector<PromoDataSerializeableScript> PromoListList;

    bool operator==(const PromoDataSrialized&) const = default;
};
