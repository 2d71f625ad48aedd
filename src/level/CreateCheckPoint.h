#pragma once
// A placement tool for designers: drops a copy of a checkpoint template at a marker.
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Script.h"

class CreateCheckPoint : public kh::Script {
public:
    kh::Ref<kh::GameObject> parent;
    kh::Prefab clone;
    kh::Ref<kh::GameObject> transformPos;

    // The copy, placed at `transformPos` under `parent`.
    kh::GameObject& createObject();
};
