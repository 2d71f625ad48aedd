/*
 * Builds a display copy of a truck from its design, then fades every mesh renderer under it, which
 * has to wait until the last part is on.
 */
#include "content/GhostTruck.h"

#include <vector>

#include "content/TruckLooks.h"
#include "platform/Rendering.h"

namespace kh::content {

GameObject& MakeGhostTruck(const TruckDesign& design, float opacity) {
    auto& ghost = GameObject::Create("Ghost");
    std::vector<MeshRenderer*> outside;
    TruckLook(ghost, design, outside);
    ShowroomWheels(ghost, design);
    for (MeshRenderer* r : ghost.GetComponentsInChildren<MeshRenderer>(true)) {
        r->material.colour.a *= opacity;
        r->castsShadow = false;
    }
    return ghost;
}

}  // namespace kh::content
