#pragma once
// The truck's water hook: any trigger contact of the truck with water ends the run.
#include "platform/Script.h"

class WaterHook : public kh::Script {
public:
    void OnTriggerEnter(kh::Collider& other) override;
};
