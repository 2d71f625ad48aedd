/*
 * Draws the driving view as a grid of characters centred on the truck, with larger z towards the
 * top. Ground boxes are painted first by testing the world point of each cell; then single marks
 * are plotted by the reverse conversion, from world point to nearest cell. Whatever is drawn later
 * covers what was there, so the order of the loops is the order of importance.
 */
#include "MapCells.h"

#include <algorithm>
#include <cmath>

namespace kh::app {

bool Inside(const ViewBox& b, float x, float z) {
    const float dx = x - b.x, dz = z - b.z;
    const float c = std::cos(b.heading), s = std::sin(b.heading);
    // Turns the offset into the box's own axes. Heading 0 points along +z and a quarter turn along
    // +x: there s is 1 and c is 0, so `along` is dx.
    const float along = dx * s + dz * c, across = dx * c - dz * s;
    return std::fabs(across) <= b.halfWidth && std::fabs(along) <= b.halfLength;
}

char HeadingArrow(float heading) {
    static const char arrows[] = {'^', '/', '>', '\\', 'v', '/', '<', '\\'};
    const int i = static_cast<int>(std::lround(heading / (static_cast<float>(M_PI) / 4)));
    // C++'s remainder keeps the sign, so a heading of -45 degrees gives i = -1, then 7 after the
    // shift, a backslash.
    return arrows[((i % 8) + 8) % 8];
}

// Returns the rows joined without line breaks. `cols` and `rows` must be at least 1, `dx` and `dz`
// above zero.
std::string MapCells(const DrivingView& v, int cols, int rows, float dx, float dz) {
    std::string cells(static_cast<std::size_t>(cols * rows), '.');
    // With 5 columns of 10 and the truck at x = 100, left is 80 and column 2 falls on the truck.
    const float left = v.truck.x - static_cast<float>(cols / 2) * dx;
    const float top = v.truck.z + static_cast<float>(rows / 2) * dz;
    auto at = [&](int x, int y) -> char& { return cells[static_cast<std::size_t>(y * cols + x)]; };
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const float wx = left + static_cast<float>(x) * dx, wz = top - static_cast<float>(y) * dz;
            char& c = at(x, y);
            for (const auto& b : v.roads)
                if (Inside(b, wx, wz)) c = '#';
            for (const auto& b : v.water)
                if (Inside(b, wx, wz)) c = '~';
            for (const auto& b : v.rocks)
                if (Inside(b, wx, wz)) c = '^';
            if (v.hasPickup && Inside(v.pickup, wx, wz)) c = 'P';
        }
    // Marks: the cell under a point, or (for the armed checkpoint) the edge towards it.
    auto plot = [&](float wx, float wz, char c, bool clampToEdge = false) {
        int x = static_cast<int>(std::lround((wx - left) / dx));
        int y = static_cast<int>(std::lround((top - wz) / dz));
        const bool in = x >= 0 && x < cols && y >= 0 && y < rows;
        if (!in && !clampToEdge) return;
        if (!in) {
            // Along the line from the truck, to the border.
            const float cx = static_cast<float>(cols / 2), cy = static_cast<float>(rows / 2);
            const float ux = static_cast<float>(x) - cx, uy = static_cast<float>(y) - cy;
            const float big = 1e9f;
            // The smaller factor stops at the border met first. On a 21 by 11 map the centre is
            // (10, 5); a point at (30, 25) is off by (20, 20), so k = min(0.5, 0.25) and the mark
            // lands at (15, 10).
            const float k = std::min(ux != 0 ? cx / std::fabs(ux) : big, uy != 0 ? cy / std::fabs(uy) : big);
            // With an even count the right border computes to `cols` itself, one past the last
            // cell.
            x = std::clamp(static_cast<int>(std::lround(cx + ux * k)), 0, cols - 1);
            y = std::clamp(static_cast<int>(std::lround(cy + uy * k)), 0, rows - 1);
            c = '*';
        }
        at(x, y) = c;
    };
    for (const auto& b : v.tracks) plot(b.x, b.z, ',');
    for (const auto& b : v.coins) plot(b.x, b.z, '$');
    // Armed wins over finish, and only an armed checkpoint is pulled to the edge.
    for (const auto& cp : v.checkpoints) plot(cp.x, cp.z, cp.armed ? '@' : cp.finish ? 'F' : 'o', cp.armed);
    for (const auto& b : v.traffic) plot(b.x, b.z, 'T');
    for (const auto& b : v.computerCars) plot(b.x, b.z, 'C');
    for (const auto& b : v.cargo) plot(b.x, b.z, '+');
    if (v.present) plot(v.truck.x, v.truck.z, HeadingArrow(v.truck.heading));
    return cells;
}

}  // namespace kh::app
