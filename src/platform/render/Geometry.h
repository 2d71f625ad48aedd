#pragma once
// The shapes' triangles on the CPU, made once per scene and handed to the GPU: unit shapes
// (scaled by each renderer's size), terrain from a height grid and content meshes. Triangles
// wind so that b - a crossed with c - a points out of the surface.
#include <cstdint>
#include <vector>

#include "platform/Rendering.h"

namespace kh::render {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Unit shapes centred on the origin, 1 across (a plane, a disc and a torus lie as the
// Rendering.h header says).
Geometry UnitBox();
Geometry UnitCylinder(int segments);
Geometry UnitCone(int segments);
Geometry UnitSphere(int segments, int rings);
Geometry UnitHemisphere(int segments, int rings);  // the upper half, flat side at y = 0
Geometry UnitPlane();
// A torus of outer diameter 1 in x and y, its tube `thickness` across (as a share of 1).
Geometry UnitTorus(float thickness, int segments, int sides);
Geometry TerrainGeometry(const HeightGrid& grid);
Geometry MeshGeometry(const MeshData& mesh);

}  // namespace kh::render
