/*
 * Takes in the geometry of mesh and terrain colliders and reads ground heights back from a height
 * grid. A height field is turned into vertices and triangles and stored through SetMesh, while a
 * terrain keeps the shared grid itself. SetMesh and SetHeights check their input before they touch
 * a member, so a throw leaves the old shape in place, and both end by raising the version and
 * calling ColliderFields::Changed().
 */
#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/Transform.h"

namespace kh {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) throw std::invalid_argument("mesh triangles must come in index triples");
    for (int i : triangles)
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size())
            throw std::out_of_range("mesh triangle index outside the vertex list");
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++version_;
    ColliderFields::Changed();
}

void MeshCollider::SetHeightField(int columns, int rows, float cellSize, const std::vector<float>& heights) {
    if (columns < 2 || rows < 2 || cellSize <= 0)
        throw std::invalid_argument("a height field needs at least 2 x 2 samples and a positive cell size");
    if (heights.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        throw std::invalid_argument("height field sample count does not match columns x rows");
    std::vector<Vector3> v;
    v.reserve(heights.size());
    // Row by row, as the samples are laid out: each vertex takes the sample of its own index.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            v.push_back({static_cast<float>(c) * cellSize, heights[v.size()],
                         static_cast<float>(r) * cellSize});
    std::vector<int> t;
    t.reserve((static_cast<std::size_t>(columns) - 1) * (static_cast<std::size_t>(rows) - 1) * 6);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The cell's first corner. With 3 columns, r = 1 and c = 0 it is 3, giving triangles
            // (3, 6, 4) and (4, 6, 7), which share the diagonal 4 to 6 that SampleHeightGrid also
            // splits along.
            const int i = r * columns + c;
            t.insert(t.end(), {i, i + columns, i + 1, i + 1, i + columns, i + columns + 1});
        }
    SetMesh(std::move(v), std::move(t));
}

void TerrainCollider::SetHeights(int columns, int rows, float spacing, std::shared_ptr<const std::vector<float>> heights) {
    // Written as a negation so that a NaN spacing is refused too.
    if (columns < 2 || rows < 2 || !(spacing > 0))
        throw std::invalid_argument("a terrain needs at least 2 x 2 samples and a positive spacing");
    if (!heights || heights->size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
        throw std::invalid_argument("terrain sample count does not match columns x rows");
    if (!std::all_of(heights->begin(), heights->end(), [](float h) { return std::isfinite(h); }))
        throw std::invalid_argument("terrain heights must be finite");
    // The size check above guarantees at least four samples, so both iterators can be
    // dereferenced.
    const auto [lo, hi] = std::minmax_element(heights->begin(), heights->end());
    lowest_ = *lo;
    highest_ = *hi;
    columns_ = columns;
    rows_ = rows;
    spacing_ = spacing;
    heights_ = std::move(heights);
    ++version_;
    ColliderFields::Changed();
}

float SampleHeightGrid(const std::vector<float>& h, int columns, int rows, float u, float v) {
    if (columns < 2 || rows < 2 || h.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) return 0;
    // A NaN coordinate fails these comparisons and gives 0 before it can reach the integer casts.
    if (!(u >= 0 && v >= 0 && u <= static_cast<float>(columns - 1) && v <= static_cast<float>(rows - 1))) return 0;
    // The far edge belongs to the last cell: with 3 columns, u = 2 gives c = 1 and fu = 1, so c +
    // 1 stays inside the row.
    const int c = std::min(static_cast<int>(u), columns - 2), r = std::min(static_cast<int>(v), rows - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    const auto at = [&](int cc, int rr) {
        return h[static_cast<std::size_t>(rr) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(cc)];
    };
    if (fu + fv <= 1) return at(c, r) + (at(c + 1, r) - at(c, r)) * fu + (at(c, r + 1) - at(c, r)) * fv;
    // Measured back from the far corner. With 0 and 1 in row r, 2 and 5 in row r + 1, and fu = fv
    // = 0.75, it is 5 - 0.75 - 1 = 3.25.
    return at(c + 1, r + 1) + (at(c, r + 1) - at(c + 1, r + 1)) * (1 - fu) + (at(c + 1, r) - at(c + 1, r + 1)) * (1 - fv);
}

// Off the grid, or before SetHeights, the sample is 0 and the result is the object's own y.
float TerrainCollider::HeightAt(float x, float z) const {
    const Vector3 o = transform().position();
    return o.y + SampleHeightGrid(heights(), columns_, rows_, (x - o.x) / spacing_, (z - o.z) / spacing_);
}

const std::vector<float>& TerrainCollider::heights() const {
    // Static, so the returned reference stays valid when no heights are set.
    static const std::vector<float> none;
    return heights_ ? *heights_ : none;
}

}  // namespace kh
