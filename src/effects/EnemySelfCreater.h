#pragma once
// Spawns one computer-driven vehicle, picked at random, to drive the given route.
#include <vector>

#include "platform/Prefab.h"
#include "platform/Ref.h"
#include "platform/Script.h"
#include "platform/vehicle/WaypointPath.h"

class EnemySelfCreater : public kh::Script {
public:
    std::vector<kh::Prefab> eneyVehicle;
    kh::Ref<kh::WaypointPath> waypointsContainer;

    void Start() override;
};
