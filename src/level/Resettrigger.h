#pragma once
// A collider of the truck: in the mountain mode ground or water puts the truck back; with the
// free resets used up it opens the reset menu.
#include "platform/Script.h"

class Resettrigger : public kh::Script {
public:
    void OnCollisionEnter(const kh::Collision& collision) override;
};
