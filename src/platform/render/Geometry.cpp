/*
 * Builds indexed triangles with a normal at each vertex for the unit shapes, height-grid terrain
 * and content meshes. Curved shapes and terrain are laid out as a Sheet, flat round ends are added
 * by Cap, and OrientOutward then settles the winding, so those builders only have to get their
 * normals right. MeshGeometry keeps the winding of its content instead. Each builder fills a
 * Geometry of its own and returns it, so nothing is shared between them.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kh::render {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

void Add(Geometry& g, const Vector3& p, const Vector3& n) { g.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z}); }

// The index the next added vertex will get; a patch has to read it before adding its own vertices.
std::uint32_t Base(const Geometry& g) { return static_cast<std::uint32_t>(g.vertices.size()); }

// Two triangles a b c, a c d.
void Quad(Geometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

// Flips any triangle whose winding disagrees with its vertices' normals.
void OrientOutward(Geometry& g) {
    // The cross product of two edges is compared with the sum of the corners' normals, and
    // swapping two corners reverses the triangle. One without area, as at a sphere's pole, gives 0
    // and stays as it is. Indices are not checked here, so each must name an existing vertex.
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vertex& a = g.vertices[g.indices[i]];
        const Vertex& b = g.vertices[g.indices[i + 1]];
        const Vertex& c = g.vertices[g.indices[i + 2]];
        const Vector3 ab{b.px - a.px, b.py - a.py, b.pz - a.pz}, ac{c.px - a.px, c.py - a.py, c.pz - a.pz};
        const Vector3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        if (Vector3::Dot(Vector3::Cross(ab, ac), n) < 0) std::swap(g.indices[i + 1], g.indices[i + 2]);
    }
}

// A grid of (columns + 1) x (rows + 1) vertices from `at(u, v)`, u and v from 0 to 1.
template <class F>
void Sheet(Geometry& g, int columns, int rows, F&& at) {
    // The counts are divisors below, so both must be at least 1. On a closed shape the columns at
    // u = 0 and u = 1 lie in the same place but stay separate vertices.
    const std::uint32_t base = Base(g);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            Vector3 p, n;
            at(static_cast<float>(c) / static_cast<float>(columns), static_cast<float>(r) / static_cast<float>(rows), p, n);
            Add(g, p, n);
        }
    // Vertices in a row, one more than its quads. With 2 columns and 1 row there are 6 vertices,
    // and the first quad is 0, 1, 4, 3.
    const auto w = static_cast<std::uint32_t>(columns + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r)
        for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c)
            Quad(g, base + r * w + c, base + r * w + c + 1, base + (r + 1) * w + c + 1, base + (r + 1) * w + c);
}

// A flat disc at height y facing up (or down), radius r.
void Cap(Geometry& g, float y, float r, bool up, int segments) {
    const std::uint32_t centre = Base(g);
    const Vector3 n{0, up ? 1.0f : -1.0f, 0};
    Add(g, {0, y, 0}, n);
    // The first rim point is repeated at the end, so the last triangle needs no wrap-around: its
    // highest index, centre + 1 + segments, exists.
    for (int i = 0; i <= segments; ++i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        Add(g, {r * std::cos(a), y, r * std::sin(a)}, n);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        g.indices.insert(g.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

}  // namespace

Geometry UnitBox() {
    Geometry g;
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Faces share no vertices, since each needs its own flat normal: 24 vertices and 36 indices in
    // all.
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // u is chosen so that it is never parallel to n; otherwise this product would be zero and
        // the face would collapse.
        const Vector3 v = Vector3::Cross(n, u);
        const std::uint32_t base = Base(g);
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // For n = (1, 0, 0), u is y and v is z, so the first corner comes out at (0.5, -0.5,
        // -0.5).
        for (const auto& c : s) Add(g, (n + u * c[0] + v * c[1]) * 0.5f, n);
        Quad(g, base, base + 1, base + 2, base + 3);
    }
    OrientOutward(g);
    return g;
}

Geometry UnitCylinder(int segments) {
    Geometry g;
    Sheet(g, segments, 1, [](float u, float v, Vector3& p, Vector3& n) {
        const float a = kTau * u;
        n = {std::cos(a), 0, std::sin(a)};
        p = {0.5f * n.x, v - 0.5f, 0.5f * n.z};
    });
    // The caps bring rim vertices of their own with vertical normals, which keeps the edge sharp
    // instead of shading it round.
    Cap(g, 0.5f, 0.5f, true, segments);
    Cap(g, -0.5f, 0.5f, false, segments);
    OrientOutward(g);
    return g;
}

Geometry UnitCone(int segments) {
    Geometry g;
    const float slope = 0.5f;  // the normal's lift: radius 0.5 over height 1
    Sheet(g, segments, 1, [&](float u, float v, Vector3& p, Vector3& n) {
        const float a = kTau * u;
        // Going up the side moves (-0.5, 1) in radius and height, and (1, 0.5) is perpendicular to
        // that: -0.5 + 0.5 = 0.
        n = Vector3{std::cos(a), slope, std::sin(a)}.normalized();
        // The radius shrinks to 0 at v = 1, so the top row is many vertices at one point, each
        // keeping the normal of its own direction.
        p = {0.5f * (1 - v) * std::cos(a), v - 0.5f, 0.5f * (1 - v) * std::sin(a)};
    });
    Cap(g, -0.5f, 0.5f, false, segments);
    OrientOutward(g);
    return g;
}

Geometry UnitSphere(int segments, int rings) {
    Geometry g;
    Sheet(g, segments, rings, [](float u, float v, Vector3& p, Vector3& n) {
        const float a = kTau * u, b = std::numbers::pi_v<float> * v;
        // b runs from the bottom pole to the top: y is -1 at v = 0, 0 at v = 0.5 and 1 at v = 1.
        // The normal has length 1, so half of it is the position.
        n = {std::sin(b) * std::cos(a), -std::cos(b), std::sin(b) * std::sin(a)};
        p = n * 0.5f;
    });
    OrientOutward(g);
    return g;
}

Geometry UnitHemisphere(int segments, int rings) {
    Geometry g;
    Sheet(g, segments, rings, [](float u, float v, Vector3& p, Vector3& n) {
        // b goes only a quarter turn, from the rim at y = 0 to the top at y = 0.5. No Cap is
        // added, so the underside is open.
        const float a = kTau * u, b = std::numbers::pi_v<float> * 0.5f * v;
        n = {std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
        p = n * 0.5f;
    });
    OrientOutward(g);
    return g;
}

Geometry UnitPlane() {
    Geometry g;
    const Vector3 up{0, 1, 0};
    Add(g, {-0.5f, 0, -0.5f}, up);
    Add(g, {0.5f, 0, -0.5f}, up);
    Add(g, {0.5f, 0, 0.5f}, up);
    Add(g, {-0.5f, 0, 0.5f}, up);
    // In this order the first triangle's cross product points down, so OrientOutward turns it to
    // face the normals; the plane has triangles for its upper side only.
    Quad(g, 0, 1, 2, 3);
    OrientOutward(g);
    return g;
}

Geometry UnitTorus(float thickness, int segments, int sides) {
    Geometry g;
    // The ring is the circle the tube's centre follows: a thickness of 0.2 gives a tube radius of
    // 0.1 and a ring of 0.4, so the outer edge lies at 0.5.
    const float tube = thickness / 2, ring = 0.5f - tube;
    Sheet(g, segments, sides, [&](float u, float v, Vector3& p, Vector3& n) {
        const float a = kTau * u, b = kTau * v;
        const Vector3 out{std::cos(a), std::sin(a), 0};
        // b = 0 points away from the torus's centre and a quarter turn later along z, so b circles
        // the tube while a goes round the ring.
        n = out * std::cos(b) + Vector3{0, 0, std::sin(b)};
        p = out * ring + n * tube;
    });
    OrientOutward(g);
    return g;
}

Geometry TerrainGeometry(const HeightGrid& grid) {
    Geometry g;
    // Fewer than two points a side make no quad, and too few heights would be read past their end;
    // both give an empty Geometry. Surplus heights are ignored.
    if (grid.columns < 2 || grid.rows < 2 || grid.heights.size() < static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows))
        return g;
    // Clamping lets the normals on the border ask for neighbours that do not exist.
    auto h = [&](int c, int r) {
        c = std::clamp(c, 0, grid.columns - 1);
        r = std::clamp(r, 0, grid.rows - 1);
        return grid.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.columns) + static_cast<std::size_t>(c)];
    };
    Sheet(g, grid.columns - 1, grid.rows - 1, [&](float u, float v, Vector3& p, Vector3& n) {
        // Sheet passes fractions, so the grid index is recovered by rounding; truncating could
        // land one lower when the product falls just short of a whole number.
        const int c = static_cast<int>(std::lround(u * static_cast<float>(grid.columns - 1)));
        const int r = static_cast<int>(std::lround(v * static_cast<float>(grid.rows - 1)));
        p = grid.origin + Vector3{static_cast<float>(c) * grid.spacing, h(c, r), static_cast<float>(r) * grid.spacing};
        // The slope is taken across both neighbours, hence twice the spacing. Ground rising 1 per
        // step of 1 along x gives (-2, 2, 0), a normal leaning back 45 degrees.
        n = Vector3{h(c - 1, r) - h(c + 1, r), 2 * grid.spacing, h(c, r - 1) - h(c, r + 1)}.normalized();
    });
    OrientOutward(g);
    return g;
}

Geometry MeshGeometry(const MeshData& mesh) {
    Geometry g;
    std::vector<Vector3> normals = mesh.normals;
    // The mesh's own normals are used only when there is one for each position; otherwise they are
    // all rebuilt from the triangles.
    if (normals.size() != mesh.positions.size()) {
        normals.assign(mesh.positions.size(), Vector3::zero());
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const std::size_t n = mesh.positions.size();
            if (mesh.indices[i] >= n || mesh.indices[i + 1] >= n || mesh.indices[i + 2] >= n) continue;
            const Vector3& a = mesh.positions[mesh.indices[i]];
            // The product is left unnormalised: its length is twice the triangle's area, so larger
            // faces weigh more in a shared vertex's normal.
            const Vector3 face = Vector3::Cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
            for (std::size_t k = 0; k < 3; ++k) normals[mesh.indices[i + k]] += face;
        }
    }
    // Every position is copied, even one no triangle uses, so the mesh's indices stay valid as
    // they are.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) Add(g, mesh.positions[i], normals[i].normalized());
    // Whole triangles only, and none that names a vertex the mesh does not have.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (a < mesh.positions.size() && b < mesh.positions.size() && c < mesh.positions.size()) g.indices.insert(g.indices.end(), {a, b, c});
    }
    return g;
}

}  // namespace kh::render
