// The shapes' triangles face out (the renderer culls back faces, so an inward triangle is a
// hole), terrain meshes its height grid where the grid says, and a content mesh with a bad
// index loses that triangle only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/Geometry.h"

namespace {

using namespace kh;
using render::Geometry;

// Triangles whose winding normal points towards `centre(triangle's middle)`.
template <class Centre>
int Inward(const Geometry& g, Centre centre) {
    int inward = 0;
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const auto& a = g.vertices[g.indices[i]];
        const auto& b = g.vertices[g.indices[i + 1]];
        const auto& c = g.vertices[g.indices[i + 2]];
        const Vector3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pc{c.px, c.py, c.pz};
        const Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        if (n.sqrMagnitude() < 1e-12f) continue;  // a pole's degenerate sliver
        const Vector3 mid = (pa + pb + pc) / 3;
        inward += Vector3::Dot(n, mid - centre(mid)) < 0;
    }
    return inward;
}

TEST(Geometry, EveryUnitShapeFacesOutAndFitsItsUnitBox) {
    const struct {
        const char* name;
        Geometry g;
    } shapes[] = {{"box", render::UnitBox()},           {"cylinder", render::UnitCylinder(16)},
                  {"cone", render::UnitCone(16)},       {"sphere", render::UnitSphere(16, 8)},
                  {"torus", render::UnitTorus(0.2f, 24, 8)}};
    const auto middle = [](const Vector3&) { return Vector3::zero(); };
    for (const auto& s : shapes) {
        ASSERT_FALSE(s.g.indices.empty()) << s.name;
        if (std::string(s.name) != "torus") {
            EXPECT_EQ(Inward(s.g, middle), 0) << s.name;
        }
        for (const auto& v : s.g.vertices) {
            EXPECT_LE(std::fabs(v.px), 0.5001f) << s.name;
            EXPECT_LE(std::fabs(v.py), 0.5001f) << s.name;
            EXPECT_LE(std::fabs(v.pz), 0.5001f) << s.name;
        }
    }
    // The torus's tube faces away from the ring it is round (radius 0.4 for a tube of 0.2).
    const auto ring = [](const Vector3& p) { return Vector3{p.x, p.y, 0}.normalized() * 0.4f; };
    EXPECT_EQ(Inward(shapes[4].g, ring), 0);
    EXPECT_EQ(Inward(render::UnitPlane(), [](const Vector3&) { return Vector3{0, -1, 0}; }), 0) << "the plane faces up";
}

TEST(Geometry, TerrainMeshesItsGridAtTheGridsOriginAndSpacing) {
    HeightGrid grid;
    grid.origin = {-10, 0, 20};
    grid.spacing = 5;
    grid.columns = 3;
    grid.rows = 2;
    grid.heights = {0, 1, 2, 3, 4, 5};
    const Geometry g = render::TerrainGeometry(grid);
    ASSERT_EQ(g.vertices.size(), 6u);
    EXPECT_EQ(g.indices.size(), 2u * 2 * 3) << "two cells, two triangles each";
    const auto& last = g.vertices.back();  // column 2, row 1
    EXPECT_FLOAT_EQ(last.px, 0);
    EXPECT_FLOAT_EQ(last.py, 5);
    EXPECT_FLOAT_EQ(last.pz, 25);
    EXPECT_EQ(Inward(g, [](const Vector3& p) { return p - Vector3{0, 1, 0}; }), 0) << "the ground faces up";
    grid.heights.pop_back();
    EXPECT_TRUE(render::TerrainGeometry(grid).indices.empty()) << "a grid short of heights draws nothing";
}

TEST(Geometry, AContentMeshLosesOnlyTheTrianglesThatNameNoVertex) {
    MeshData m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    m.indices = {0, 2, 1, 1, 2, 9, 1, 2, 3, 0};  // the second triangle is bad, the last is cut short
    const Geometry g = render::MeshGeometry(m);
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 2, 1, 1, 2, 3}));
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_NEAR(std::fabs(g.vertices[0].ny), 1, 1e-5) << "normals worked out from the triangles";
}

}  // namespace
