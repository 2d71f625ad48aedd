#pragma once
// Box, sphere, triangle-mesh and plane colliders. Object scale applies to each.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Collider.h"
#include "platform/Math.h"

namespace kh {

// A box in the object's local space.
class BoxCollider : public Collider {
public:
    ColliderField<Vector3> center;
    ColliderField<Vector3> size = Vector3::one();
};

// A sphere in the object's local space; the largest scale axis scales the radius.
class SphereCollider : public Collider {
public:
    ColliderField<Vector3> center;
    ColliderField<float> radius = 0.5f;
};

// A static triangle mesh in the object's local space, for terrain and ramps. It takes no part
// on an object that moves with a rigid body.
class MeshCollider : public Collider {
public:
    // Triangles are index triples into `vertices`; either winding works.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    // A height field: `columns` x `rows` heights (row-major, x then z) spaced `cellSize`
    // apart, its first sample at the object's origin.
    void SetHeightField(int columns, int rows, float cellSize, const std::vector<float>& heights);

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    std::uint32_t version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    std::uint32_t version_ = 0;
};

// The height at grid coordinates (u, v) (cells from the first sample) of `columns` x `rows`
// heights, row-major, on the two triangles of the cell, split along the diagonal from
// (c + 1, r) to (c, r + 1); 0 outside the grid.
float SampleHeightGrid(const std::vector<float>& heights, int columns, int rows, float u, float v);

// Static ground of a height grid, as the physics engine's own terrain shape: `columns` x `rows`
// heights (row-major, x then z) spaced `spacing` apart, its first sample at the object's
// origin. Each cell is two triangles split along the diagonal from (c + 1, r) to (c, r + 1).
// The heights are shared, not copied: a scene's terrain is built once and read by every load.
class TerrainCollider : public Collider {
public:
    void SetHeights(int columns, int rows, float spacing, std::shared_ptr<const std::vector<float>> heights);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float spacing() const { return spacing_; }
    const std::vector<float>& heights() const;
    const std::shared_ptr<const std::vector<float>>& sharedHeights() const { return heights_; }
    float lowest() const { return lowest_; }
    float highest() const { return highest_; }
    std::uint32_t version() const { return version_; }
    // The ground's height at world (x, z) over the object's position (not turned or scaled).
    float HeightAt(float x, float z) const;

private:
    int columns_ = 0, rows_ = 0;
    float spacing_ = 1;
    float lowest_ = 0, highest_ = 0;
    std::shared_ptr<const std::vector<float>> heights_;
    std::uint32_t version_ = 0;
};

// Infinite static ground through the object's position, facing the object's up axis.
class PlaneCollider : public Collider {};

}  // namespace kh
