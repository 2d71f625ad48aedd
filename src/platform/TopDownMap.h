#pragma once
// What lies on the ground around a point, seen from above, cell by cell: the screenshot's
// drawing of the scene (the platform knows colliders and tags, not the game's scripts).
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace kh {

enum class MapKind : std::uint8_t { Land, Road, Water, Rock, Track, Vehicle, Computer, Player, Checkpoint };

struct TopDownMap {
    int width = 0, height = 0;
    Vector3 centre;
    float metresPerCell = 1;
    std::vector<MapKind> cells;  // row by row, the top row farthest along +z

    MapKind at(int x, int y) const { return cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    // The cell of a world point; false when it is off the map.
    bool Cell(const Vector3& world, int& x, int& y) const;

    // Draws the active scene: road and other solid ground, water, rocks and "Land" blocks,
    // tyre tracks, vehicles (the player's, computer cars, others) and armed checkpoints.
    static TopDownMap Draw(int width, int height, const Vector3& centre, float metresPerCell);
};

}  // namespace kh
