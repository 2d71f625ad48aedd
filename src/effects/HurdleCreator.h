#pragma once
// Spawns one obstacle where it stands.
#include "platform/Prefab.h"
#include "platform/Script.h"

class HurdleCreator : public kh::Script {
public:
    kh::Prefab eneyVehicle;

    void Start() override;
};
