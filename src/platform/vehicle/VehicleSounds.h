#pragma once
// The vehicle package's sounds on a truck: the engine note, whose pitch follows the speed and
// rises a little more under throttle, and whose volume follows the load; tyre squeal while a
// grounded wheel slips; a rumble while the wheels roll on rough ground (a collider whose object
// carries a SurfaceSound). Each frame it sets the volume and pitch of its three looping
// sources, and does nothing while no sound system listens.
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Script.h"

namespace kh {

class VehicleController;

// Ground that rumbles under the wheels: off the road, and snow.
class SurfaceSound : public Component {
public:
    float rumble = 1;  // 0 to 1
};

class VehicleSounds : public Script {
public:
    Ref<AudioSource> engine, squeal, rumble;
    float idlePitch = 0.6f;       // at a standstill
    float topPitch = 1.8f;        // at the truck's top speed
    float throttlePitch = 0.15f;  // added at full throttle
    float idleVolume = 0.3f;
    float loadVolume = 0.7f;  // at full throttle
    float slipFrom = 0.9f;    // tyre slip at which the squeal starts; full one slip later
    float smoothing = 0.1f;   // seconds the note takes to follow the throttle

    void Start() override;
    void Update() override;

    // What the note is now (tests and the view read it).
    float enginePitch() const { return pitch_; }

private:
    VehicleController* controller_ = nullptr;
    float pitch_ = 0;
    float load_ = 0;
};

}  // namespace kh
