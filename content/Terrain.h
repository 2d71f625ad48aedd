#pragma once
// The ground of a driving scene: designed hills, ridges and hollows added up on a grid of
// heights, which the physics takes as it stands and a renderer can mesh as it stands.
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace kh::content {

// A rise of the ground (a hollow when `height` is below 0): round about `at`, or a ridge along
// the line from `at` to `to`. It falls off to nothing `radius` metres from its crest: `round`,
// a cosine, level at the crest and at its foot; or `even`, at one grade from near the crest to
// near the foot (a mountain a road climbs without a stretch far steeper than the rest).
// Hills that `add` are summed; the others are a mountain range, where the highest one counts.
struct HillDesign {
    Vector3 at, to;  // x and z count
    float height = 0;
    float radius = 1;
    bool even = false;
    bool adds = true;
};

struct TerrainDesign {
    Vector3 origin;  // x and z of the first sample
    float spacing = 4;
    int columns = 0, rows = 0;  // along x, along z
    std::vector<HillDesign> hills;
    // Row-major (x, then z), laid out by Raise(); shared with the scene's terrain collider.
    std::shared_ptr<const std::vector<float>> heights;

    // Adds the hills up on the grid.
    void Raise();
    // The height at (x, z) on the two triangles of its cell, split as the physics splits them;
    // 0 off the grid or before Raise().
    float HeightAt(float x, float z) const;
    // The uphill direction's steepness there (rise per metre), from the same triangles.
    float SlopeAt(float x, float z) const;
};

}  // namespace kh::content
