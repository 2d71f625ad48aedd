#pragma once
// The snow load: touching ground or water ends the run at once; it has no reset budget.
#include "platform/Script.h"

class snowCollision : public kh::Script {
public:
    void Start() override;
    void OnTriggerEnter(kh::Collider& other) override;
};
