#pragma once
// Keeps its object at a target's position (and heading), after each frame's updates.
#include "platform/GameObject.h"
#include "platform/Script.h"

namespace kh {

class Follower : public Script {
public:
    Ref<GameObject> target;
    Vector3 offset;
    bool followRotation = false;

    void LateUpdate() override;
};

// The minimap: a top-down view centred on its target. `root` is the object that carries
// the whole minimap, which screens hide.
class Minimap : public Script {
public:
    Ref<GameObject> target;
    Ref<GameObject> root;
    float height = 120;

    void LateUpdate() override;
};

}  // namespace kh
