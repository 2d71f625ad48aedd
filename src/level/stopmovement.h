#pragma once
// A trigger in front of a traffic car: the car stands while the truck is in it.
#include "platform/Script.h"

class stopmovement : public kh::Script {
public:
    void OnTriggerEnter(kh::Collider& other) override { Hold(other, true); }
    void OnTriggerStay(kh::Collider& other) override { Hold(other, true); }
    void OnTriggerExit(kh::Collider& other) override { Hold(other, false); }

private:
    void Hold(kh::Collider& other, bool stop);
};
