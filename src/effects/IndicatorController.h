#pragma once
// An indicator that only shows outside the profile's mode 1.
#include "platform/Script.h"

class IndicatorController : public kh::Script {
public:
    void Start() override;
};
