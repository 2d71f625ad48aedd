#pragma once
// Truck templates built from content/data/trucks.json.
#include <vector>

#include "content/LevelData.h"
#include "platform/Prefab.h"

namespace kh::content {

// Root tagged "PlayerMain" with its rigid body, controller and hood-view set; a body
// collider tagged "PlayerCollider", a body trigger tagged "PlayerTrigger", four wheels.
Prefab TruckPrefab(const TruckDesign& design);

}  // namespace kh::content
