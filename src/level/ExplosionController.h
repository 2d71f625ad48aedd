#pragma once
// Blows a prepared object apart: its parts fly off, others vanish, the effect shows.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"

class ExplosionController : public kh::Script {
public:
    std::vector<kh::Ref<kh::GameObject>> partsToDeactive;
    std::vector<kh::Ref<kh::GameObject>> partsToExplode;
    kh::Ref<kh::GameObject> particle;

    void Explode();
};
