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

// Kilograms of the load of a cargo kind, all its pieces (the snow heap weighs nothing).
float LoadMass(GOODS_TYPES kind);
// The steepest grade (rise per metre) a truck pulls away on from a standstill with `load`
// kilograms aboard, on a road of `surface`: its whole drive force against the pull of the slope,
// and no more than its tyres (all four driven) hold there, with a margin for the tyres' slip and
// the climb's rolling losses.
float ClimbableGrade(const TruckDesign& design, float load, const SurfaceDesign& surface);

}  // namespace kh::content
