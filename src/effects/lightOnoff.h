#pragma once
// A lamp that blinks: on for OnOffTime, off for OnOffTime, in scaled time.
#include "platform/GameObject.h"
#include "platform/Script.h"

class lightOnoff : public kh::Script {
public:
    kh::Ref<kh::GameObject> Lights;
    float OnOffTime = 0.5f;

    void Start() override;
    void LihgtsOn();
};
