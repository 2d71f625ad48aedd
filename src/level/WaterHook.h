#pragma once
// The truck's water hook: any trigger contact of the truck with water ends the run.
#include "platform/Script.h"

class WaterHook : public kh::Script {
public:
    void OnTriggerEnter(kh::Collider& other) override;

    // Water contacts of this truck so far.
    int contacts() const { return contacts_; }

private:
    int contacts_ = 0;
};
