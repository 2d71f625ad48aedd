#pragma once
// The free-coins reward after a video: shows the reward; each claim pays it again (the
// pop-up is closed by the navigator's close button, not here).
#include "platform/Script.h"
#include "platform/Ui.h"

class CongratsPopup : public kh::Script {
public:
    int Reward = 50;
    kh::Ref<kh::Text> requiredCoins;

    void OnEnable() override;
    void giveReward();
};
