#pragma once
// Swings back and forth about its local z axis: _Angle degrees either way, one full swing
// every 2π × _Period seconds.
#include "platform/Script.h"

class Rotator : public kh::Script {
public:
    // The designers' field names, underscores and all.
    float _Angle = 10;   // NOLINT(bugprone-reserved-identifier)
    float _Period = 1;   // NOLINT(bugprone-reserved-identifier)

    void Update() override;

private:
    float _Time = 0;  // NOLINT(bugprone-reserved-identifier)
};
