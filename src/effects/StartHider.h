#pragma once
// Hides itself once the player's truck drives into its trigger volume.
#include "platform/Script.h"

class StartHider : public kh::Script {
public:
    void OnTriggerEnter(kh::Collider& other) override;
};
