#pragma once
// What a camera sees of the running scenes, without GL: the camera the engine draws through,
// its matrices, and the renderers to draw this frame after the camera's per-layer distances
// and its view have culled the rest. The renderers are gathered again only after objects
// were made or destroyed; a frame allocates nothing once the lists have grown to the scene.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/Rendering.h"

namespace kh {
class GameObject;
class Skidmarks;
}

namespace kh::render {

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 model{1};   // the unit shape to the world, the renderer's size and turn included
    float distance = 0;   // from the eye to the shape's centre
    std::uint32_t id = 0; // 1 + the renderer's place in the gathered list, stable between gatherings
};

struct CameraView {
    const Camera* camera = nullptr;
    glm::vec3 eye{0}, forward{0, 0, 1};
    glm::mat4 view{1}, projection{1}, viewProjection{1};
};

// The local-to-world matrix of an object, its parents' poses and scales included.
glm::mat4 WorldMatrix(const GameObject& o);
// The unit shape of `r` to its object's space (size, offset and turn).
glm::mat4 ShapeMatrix(const MeshRenderer& r);
// Of the cameras enabled on active objects, the deepest (the latest made among equals).
const Camera* ActiveCamera(const std::vector<const Camera*>& cameras);
CameraView ViewOf(const Camera& camera, float aspect);

class DrawList {
public:
    // Gathers (when needed) and culls for this frame; false when there is no camera to draw through.
    bool Update(float aspect);
    const CameraView& view() const { return view_; }
    const std::vector<DrawItem>& solid() const { return solid_; }
    const std::vector<DrawItem>& translucent() const { return translucent_; }  // far to near
    const std::vector<DrawItem>& casters() const { return casters_; }          // shadow casters in view's reach
    const std::vector<const MeshRenderer*>& all() const { return renderers_; }
    const SceneLighting* lighting() const { return lighting_; }
    // The scene's skid-mark manager on an active object, or none.
    const Skidmarks* skidmarks() const;
    // Moves each time the renderers are gathered again.
    std::uint64_t gatherings() const { return gatherings_; }

private:
    void Gather();
    void Cull();
    std::vector<const MeshRenderer*> renderers_;
    std::vector<const Camera*> cameras_;
    std::vector<DrawItem> solid_, translucent_, casters_;
    const SceneLighting* lighting_ = nullptr;
    std::vector<const SceneLighting*> lightings_;
    std::vector<const Skidmarks*> skidmarks_;
    CameraView view_;
    std::uint64_t created_ = ~0ull, deaths_ = ~0ull, gatherings_ = 0;
};

}  // namespace kh::render
