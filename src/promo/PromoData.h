#pragma once
// Designer-set defaults of the first-run promo record.
#include <string>
#include <vector>

#include "platform/Script.h"

struct PromoDataScript {
    int Id = 0;
    std::string gameLink;
    bool isPromoClicked = false;
};

class PromoData : public kh::Script {
public:
    std::vector<PromoDataScript> PromoListList;
};
