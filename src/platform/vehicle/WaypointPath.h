#pragma once
// A closed loop of waypoints that computer cars (and our autopilot) drive around.
#include <vector>

#include "platform/Math.h"
#include "platform/Script.h"

namespace kh {

class WaypointPath : public Component {
public:
    std::vector<Vector3> points;  // world positions, in driving order; the last joins the first

    // The index of the point after `i`, round the loop.
    std::size_t Next(std::size_t i) const { return points.empty() ? 0 : (i + 1) % points.size(); }
};

}  // namespace kh
