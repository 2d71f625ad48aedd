#pragma once
// On the environment unlock pop-up: shows the price of the environment being bought.
#include "platform/Script.h"
#include "platform/Ui.h"
#include "state/PlayerDataSerializeable.h"

class EnvironmentPopupManager : public kh::Script {
public:
    kh::Ref<kh::Text> requiredCoins;

    void OnEnable() override;

private:
    const PlayerDataSerializeable* playerData = nullptr;
};
