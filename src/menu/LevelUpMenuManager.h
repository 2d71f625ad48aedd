#pragma once
// The rank-up pop-up: the rank about to be reached and its gold; claiming raises the rank.
#include "platform/Script.h"
#include "platform/Ui.h"

class LevelUpMenuManager : public kh::Script {
public:
    int Reward = 50;
    kh::Ref<kh::Text> requiredCoins;
    kh::Ref<kh::Text> rankText;

    void OnEnable() override;
    void giveReward();
};
