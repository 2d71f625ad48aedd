/*
 * Gives layer 9 a draw distance of 100 and layer 14 one of 150 on its object's camera.
 */
#include "effects/LayerCullingScript.h"

#include "platform/GameObject.h"
#include "platform/Rendering.h"

void LayerCullingScript::Start() {
    auto* camera = GetComponent<kh::Camera>();
    if (!camera) return;
    std::array<float, kh::Camera::kLayers> distances{};  // 0: the far plane
    distances[9] = 100;
    distances[14] = 150;
    camera->layerCullDistances = distances;
}
