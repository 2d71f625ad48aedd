#pragma once
// The race finish line (counts laps) or its checker volume (makes the next crossing valid).
#include "platform/GameObject.h"
#include "platform/Script.h"

class FinishPointMechanism : public kh::Script {
public:
    bool isfinishLineCorectChecker = false;
    kh::Ref<kh::GameObject> hurdle;

    void OnTriggerEnter(kh::Collider& other) override;
};
