#pragma once
// Box, sphere, triangle-mesh and plane colliders. Object scale applies to each.
#include <cstdint>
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

// Infinite static ground through the object's position, facing the object's up axis.
class PlaneCollider : public Collider {};

}  // namespace kh
