#pragma once
// The not-enough-money pop-up: the gold the player has and the gold still missing for the
// selected truck (isCarBuy) or the current environment. The flag is set before it opens.
#include "platform/Script.h"
#include "platform/Ui.h"

class OutOfCashMenu : public kh::Script {
public:
    kh::Ref<kh::Text> totalCoins;
    kh::Ref<kh::Text> requiredCoins;
    static inline bool isCarBuy = false;

    void OnEnable() override;
};
