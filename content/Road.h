#pragma once
// A level's road over the terrain: a band along its way points with rounded corners, its
// surface a little above the ground across its whole width, sloped with the ground along it,
// banked with the ground and into its curves, and shoulders down from its edges to where they
// dip under the ground. Kept as cross-sections, which the physics mesh and a renderer share.
#include <vector>

#include "content/Terrain.h"

namespace kh::content {

inline constexpr float kRoadWidth = 14;
inline constexpr float kRoadTop = 0.3f;  // the least height of the surface over the ground under it

// One cross-section of the road, every few metres along its middle line.
struct RoadSection {
    Vector3 centre;  // on the surface, in the middle
    Vector3 right;   // unit and level, across to the right
    float bank = 0;  // the surface's rise per metre to the right
    // Each shoulder runs from the road's edge down and out until it dips under the ground: how
    // far out from the middle it reaches, and how high it ends there.
    float leftReach = 0, leftLow = 0, rightReach = 0, rightLow = 0;
};

// Where a point that moves along or beside a road was last found, for the next look.
struct RoadHint {
    std::size_t stretch = static_cast<std::size_t>(-1);  // from a section to the next; none yet
    // A point off the road and how far round it the road is not.
    float x = 0, z = 0, clear = 0;
};

struct RoadDesign {
    float width = kRoadWidth;
    bool loop = false;  // the last section joins the first
    bool snow = false;  // packed snow and ice, not dirt
    std::vector<RoadSection> sections;

    // The surface height at (x, z) where that lies between the road's edges (the highest, where
    // two stretches of a road overlap).
    bool SurfaceAt(float x, float z, float& height) const;
    // The same (the first found where stretches overlap), looked for about where `hint` says
    // and setting it: cheap for a point that moves a little between calls.
    bool SurfaceNear(float x, float z, RoadHint& hint, float& height) const;
    // The rise per metre along the road about its point nearest to (x, z), over `span` metres.
    float GradeAt(float x, float z, float span = 10) const;
    // Index of the section nearest to (x, z) on the ground.
    std::size_t Nearest(float x, float z) const;

private:
    std::size_t Stretches() const;
    bool OnStretch(std::size_t i, float x, float z, float& height) const;
};

// Lays a road through `points` (x and z count) over `terrain`, reaching `before` metres back
// from the first point and `after` metres on from the last (a loop closes instead).
RoadDesign LayRoad(const std::vector<Vector3>& points, bool loop, const TerrainDesign& terrain, float before,
                   float after);

}  // namespace kh::content
