#pragma once
// Swings back and forth about its local z axis: _Angle degrees either way, one full swing
// every 2π × _Period seconds.
#include "platform/Script.h"

class Rotator : public kh::Script {
public:
    float _Angle = 10;
    float _Period = 1;

    void Update() override;

private:
    float _Time = 0;
};
