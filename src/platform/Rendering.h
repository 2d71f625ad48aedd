#pragma once
// What the game changes about drawing: whether a renderer draws and which material it uses.
#include <array>
#include <cstddef>
#include <string>

#include "platform/Component.h"

namespace kh {

// A material is known by its name; nothing is drawn headless.
struct Material {
    std::string name;
    bool operator==(const Material&) const = default;
};

class Renderer : public Component {
public:
    bool enabled = true;
    Material material;
};

class MeshRenderer : public Renderer {};

// A camera; the game switches it on and off, reads its pose and sets per-layer draw distances.
class Camera : public Component {
public:
    static constexpr std::size_t kLayers = 32;
    bool enabled = true;
    float fieldOfView = 60;
    float farClipPlane = 1000;
    // Objects on layer n farther than layerCullDistances[n] are not drawn; 0 means the far plane.
    std::array<float, kLayers> layerCullDistances{};

    // How far objects on `layer` are drawn.
    float DrawDistance(int layer) const {
        const float d = layer >= 0 && static_cast<std::size_t>(layer) < kLayers ? layerCullDistances[static_cast<std::size_t>(layer)] : 0;
        return d > 0 ? d : farClipPlane;
    }
};

}  // namespace kh
