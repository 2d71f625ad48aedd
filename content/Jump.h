#pragma once
// A stunt ramp's jump as designed: the path of a point leaving the ramp's top edge at the speed
// the ramp is marked for, up along the ramp, until it meets the ground again. The level check
// judges ramps by it; the truck's own flight is tested through the physics.
#include "content/LevelData.h"

namespace kh::content {

inline constexpr float kRampRunUp = 25;       // metres of open ground straight before a ramp
inline constexpr float kLandingRunOut = 25;   // and after its landing, to roll out on
inline constexpr float kShortestJump = 1.1f;  // seconds a ramp's lip flies at its speed, at least
inline constexpr float kDeepestLanding = 4;   // metres under the lip a jump may come down

struct JumpPath {
    Vector3 lip;         // the middle of the ramp's top edge
    Vector3 direction;   // level, unit, along the ramp
    float seconds = 0;   // in the air
    Vector3 landing;     // where it meets the ground again
    bool lands = false;  // within a few seconds (not off the ground's edge)
};

// The ramp's top edge, from its low edge, length and angle.
Vector3 RampLip(const RampDesign& ramp);
// The ground is the road's surface where the road lies, else the terrain.
JumpPath JumpOf(const RampDesign& ramp, const LevelDesign& level, const TerrainDesign& terrain);

}  // namespace kh::content
