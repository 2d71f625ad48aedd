#pragma once
// On each environment button: shows the environment's price and lifts the lock overlay once
// the environment is owned.
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class EnvironmentLockController : public kh::Script {
public:
    int EnvironmentId = 1;
    kh::Ref<kh::GameObject> lockOverLay;
    kh::Ref<kh::Text> priceText;

    void OnEnable() override;
};
