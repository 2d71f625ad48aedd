#pragma once
// A recorded run's truck as the window shows it beside the player's: the truck's picture and
// wheels as they stand at rest, with no body, collider or script, every part see-through and
// casting no shadow, so that nothing of the run can touch it.
#include "content/LevelData.h"
#include "platform/GameObject.h"

namespace kh::content {

inline constexpr float kGhostOpacity = 0.4f;

// A root object "Ghost" in the active scene, placed where the truck's root would be.
GameObject& MakeGhostTruck(const TruckDesign& design, float opacity = kGhostOpacity);

}  // namespace kh::content
