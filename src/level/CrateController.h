#pragma once
// One loose cargo piece: lies free on the truck bed; touching ground or water costs a reset,
// or the run when no reset is left.
#include "platform/Script.h"

class CrateController : public kh::Script {
public:
    void Start() override;
    void OnCollisionEnter(const kh::Collision& collision) override;
};
