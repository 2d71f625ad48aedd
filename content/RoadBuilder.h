#pragma once
// Lays its level's road when the level object first becomes active: a driving scene holds every
// level it can play, and only the one played needs its road's colliders.
#include "content/LevelData.h"
#include "platform/Script.h"

namespace kh::content {

class RoadBuilder : public Script {
public:
    RoadDesign road;
    MaterialsDesign materials;
    void Awake() override;
};

}  // namespace kh::content
