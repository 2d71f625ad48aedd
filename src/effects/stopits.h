#pragma once
// On a traffic group: every box collider on it and below it becomes a traffic stopper.
#include <vector>

#include "platform/Ref.h"
#include "platform/Script.h"
#include "platform/physics/Colliders.h"

class stopits : public kh::Script {
public:
    std::vector<kh::Ref<kh::BoxCollider>> car;

    void Start() override;
};
