#pragma once
// The buy-truck and upgrade-truck confirmations: the selected truck's price each time one
// opens. Their confirm buttons call the garage.
#include "platform/Script.h"
#include "platform/Ui.h"

class CarUnlockPopupMenu : public kh::Script {
public:
    kh::Ref<kh::Text> requiredCoins;
    bool isUpgrade = false;  // true on the upgrade pop-up

    void OnEnable() override;
};
