#pragma once
// Switches its object off deactiveTime seconds (scaled) after each activation.
#include "platform/Script.h"

class SelfDecativator : public kh::Script {
public:
    float deactiveTime = 10;

    void OnEnable() override;
    void Deactive();
};
