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

// The minimap: a top-down view centred on its target, turned with the target's heading.
// `root` is the object that carries the whole minimap, which screens hide.
class Minimap : public Script {
public:
    Ref<GameObject> target;
    Ref<GameObject> root;
    float height = 120;
    float size = 60;  // half the side of the ground it shows, in metres (an orthographic camera's size)

    void LateUpdate() override;
};

}  // namespace kh
