#pragma once
// What is drawn of an object: a renderer's shape and material, and the cameras it is seen
// through. Headless runs read only `enabled` and the material's name; the window's scene
// renderer (platform/render) draws the rest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace kh {

// A linear RGB colour with its opacity.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Rgba&) const = default;
};

// How a surface's colour varies over it, in world units, so that ground and roads show
// motion.
enum class SurfacePattern : std::uint8_t {
    Plain,
    Mottled,  // patches of lighter and darker colour (ground, snow, rock)
    Road,     // wheel ruts along the local z axis and a dashed centre line
    Stripes,  // bands across the local y axis (barriers, gates, banners)
    Checker,  // the finish's flag
};

// A material is known by its name (the game swaps whole materials: the green checkpoint);
// its look is the colour, the opacity (below 1 it is drawn translucent, after the solid
// objects), how much it glows by itself (lamps: 1 shows its colour whatever the light) and
// its pattern.
struct Material {
    std::string name;
    Rgba colour{};
    float emissive = 0;
    SurfacePattern pattern = SurfacePattern::Plain;
    bool operator==(const Material&) const = default;
};

// What a renderer draws. A unit shape is scaled by the renderer's size: a box's edges, a
// cylinder's or cone's diameter across x and z and its height along y, a sphere's diameter,
// a capsule's diameter and its whole height, a plane's side along x and z (facing up), a
// torus's outer diameter in x and y with its tube's thickness in z (it stands up, facing z).
// Terrain and a content mesh bring their own geometry.
enum class MeshShape : std::uint8_t { None, Box, Cylinder, Cone, Sphere, Capsule, Plane, Torus, Terrain, Mesh };

// Geometry that content makes: triangles in the object's local space. Shared between the
// renderers that show the same thing; never changed once a renderer holds it.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position; empty: worked out from the triangles
    std::vector<std::uint32_t> indices;
};

// A content mesh, made the first time it is drawn: a headless run never makes it.
class MeshSource {
public:
    explicit MeshSource(std::function<MeshData()> make) : make_(std::move(make)) {}
    const MeshData& data() const {
        if (make_) {
            data_ = make_();
            make_ = nullptr;
        }
        return data_;
    }

private:
    mutable std::function<MeshData()> make_;
    mutable MeshData data_;
};

// Ground as a grid of heights: `heights[row * columns + column]` is the height at
// origin + (column * spacing, 0, row * spacing).
struct HeightGrid {
    Vector3 origin{};
    float spacing = 1;
    int columns = 0, rows = 0;
    std::vector<float> heights;
};

class Renderer : public Component {
public:
    bool enabled = true;
    Material material;
};

class MeshRenderer : public Renderer {
public:
    MeshShape shape = MeshShape::None;  // None: nothing to draw (a renderer the game only switches)
    Vector3 size = Vector3::one();
    Vector3 offset = Vector3::zero();              // the shape's centre in the object's space
    Quaternion turn = Quaternion::identity();      // the shape's turn in the object's space
    bool castsShadow = false;                      // a shadow on what is below it
    float spin = 0;                                // degrees a second about the object's up axis, as drawn
    // A wheel collider's mesh: drawn at the wheel's pose (on its suspension, steered and
    // rolling) rather than at its object's, so nothing writes a turn every frame.
    Ref<Component> wheel;
    std::shared_ptr<const MeshSource> mesh;        // for MeshShape::Mesh
    std::shared_ptr<const HeightGrid> terrain;     // for MeshShape::Terrain
};

// The light and air of a scene (one per scene, placed by content): a sun from `sunDirection`
// (the way its light travels), sky colours from the horizon up, the light that fills shadows,
// and fog that fades distant things into the horizon colour (density per metre).
class SceneLighting : public Component {
public:
    Vector3 sunDirection = Vector3{-0.4f, -0.8f, 0.45f}.normalized();
    Rgba sunColour{1, 0.96f, 0.88f, 1};
    Rgba ambient{0.42f, 0.45f, 0.5f, 1};
    Rgba skyTop{0.25f, 0.45f, 0.8f, 1};
    Rgba skyHorizon{0.72f, 0.8f, 0.9f, 1};
    float fogDensity = 0.0035f;
};

// A camera; the game switches it on and off, reads its pose and sets per-layer draw distances.
// Of the cameras enabled on active objects, the one with the highest depth is drawn through
// (the latest made among equals).
class Camera : public Component {
public:
    static constexpr std::size_t kLayers = 32;
    bool enabled = true;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    // Objects on layer n farther than layerCullDistances[n] are not drawn; 0 means the far plane.
    std::array<float, kLayers> layerCullDistances{};

    // How far objects on `layer` are drawn.
    float DrawDistance(int layer) const {
        const float d = layer >= 0 && static_cast<std::size_t>(layer) < kLayers ? layerCullDistances[static_cast<std::size_t>(layer)] : 0;
        return d > 0 ? d : farClipPlane;
    }
};

}  // namespace kh
