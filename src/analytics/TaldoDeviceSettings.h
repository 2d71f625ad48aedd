#pragma once
// The device tier check: once, when created, a low-end device raises AdConstants::limitAds.
#include "platform/Script.h"

class TaldoDeviceSettings : public kh::Script {
public:
    void Awake() override { LowDeviceCheck(); }
    void LowDeviceCheck();
};
