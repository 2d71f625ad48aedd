#pragma once
// Keeps a falling-snow (or rain) effect above and ahead of the camera.
#include "platform/GameObject.h"
#include "platform/Script.h"

class SnowController : public kh::Script {
public:
    kh::Ref<kh::GameObject> Camera;
    kh::Ref<kh::GameObject> RainFallParticleSystem;
    float RainHeight = 25;
    float RainForwardOffset = -7;

    void Update() override;
};
