#pragma once
// The not-enough-money pop-up: what the player has and what is still missing, in gold for the
// selected truck (isCarBuy) or the current environment, in cash for the selected truck's
// upgrade (isCarUpgrade). The flags are set before it opens.
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class OutOfCashMenu : public kh::Script {
public:
    kh::Ref<kh::Text> totalCoins;
    kh::Ref<kh::Text> requiredCoins;
    // The currency of the two amounts; the other one is hidden.
    kh::Ref<kh::GameObject> goldSign;
    kh::Ref<kh::GameObject> cashSign;
    static inline bool isCarBuy = false;
    // Set by the upgrade's price check just before it opens the pop-up; each opening uses it
    // up, so the gold checks need not clear it.
    static inline bool isCarUpgrade = false;

    void OnEnable() override;
};
