#pragma once
// The splash where something with a body falls into the water: the `splash` object is put at
// the spot on the surface, shown, and grows and sinks for `duration` seconds before it hides.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Script.h"

class WaterSplash : public kh::Script {
public:
    kh::Ref<kh::GameObject> splash;
    float surfaceHeight = 0;  // world height of the water's surface
    float duration = 1.2f;

    void OnTriggerEnter(kh::Collider& other) override;
    void Update() override;

private:
    float age_ = -1;  // seconds since the splash began; below 0 while none shows
};
