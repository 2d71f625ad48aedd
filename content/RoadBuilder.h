#pragma once
// Lays its level's road when the level object first becomes active: a driving scene holds every
// level it can play, and only the one played needs its road's colliders.
#include "content/LevelData.h"
#include "content/Looks.h"
#include "platform/Script.h"

namespace kh::content {

class RoadBuilder : public Script {
public:
    RoadDesign road;
    MaterialsDesign materials;
    looks::Climate climate = looks::Climate::Offroad;
    bool snowSounds = false;  // the wheels rumble on it as on snow
    void Awake() override;
};

}  // namespace kh::content
