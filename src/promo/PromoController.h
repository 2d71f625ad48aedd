#pragma once
// Holds the designers' cross-promotion list for the whole app run.
#include <vector>

#include "platform/Script.h"
#include "promo/AdsList.h"

class PromoController : public kh::Script {
public:
    static inline kh::Ref<PromoController> instance;
    std::vector<AdsList> adsList;

    void Awake() override;
};
