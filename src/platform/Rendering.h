#pragma once
// What the game changes about drawing: whether a renderer draws and which material it uses.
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

// A camera; the game only switches it on and off and reads its pose.
class Camera : public Component {
public:
    bool enabled = true;
    float fieldOfView = 60;
};

}  // namespace kh
