#pragma once
// Truck templates built from content/data/trucks.json.
#include <vector>

#include "content/LevelData.h"
#include "platform/Prefab.h"

namespace kh::content {

// Root tagged "PlayerMain" with its rigid body, controller and hood-view set; a body
// collider tagged "PlayerCollider", a body trigger tagged "PlayerTrigger", four wheels.
// Surfaces come from `materials`: the chassis and rails carry the bed's, each load its kind's.
Prefab TruckPrefab(const TruckDesign& design, const MaterialsDesign& materials);

}  // namespace kh::content
