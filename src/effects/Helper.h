#pragma once
// The guide arrow: points at the checkpoint to reach next, hidden once close to one.
#include "platform/GameObject.h"
#include "platform/Script.h"

class Helper : public kh::Script {
public:
    float DistanceToHide = 20;

    void Update() override;

private:
    kh::Ref<kh::GameObject> Target;
};
