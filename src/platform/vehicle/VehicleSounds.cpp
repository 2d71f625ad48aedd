/*
 * Sets the pitch and volume of the engine, squeal and rumble each frame from the truck's speed,
 * its throttle and its wheels' ground contacts. Start has to find the controller first; without it
 * Update changes nothing.
 */
#include "platform/vehicle/VehicleSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

namespace kh {

namespace {
constexpr float kSqueakFullKmh = 15;  // slower than this a slipping tyre squeals less
constexpr float kRumbleFullKmh = 30;
}  // namespace

void VehicleSounds::Start() {
    controller_ = GetComponent<VehicleController>();
    pitch_ = idlePitch;
}

void VehicleSounds::Update() {
    if (!controller_ || !Engine::Current().sounds().listening()) return;
    const float kmh = std::abs(controller_->speedKmh());
    // At least 1, so a top speed of zero does not divide by zero.
    const float top = std::max(1.0f, controller_->topSpeedKmh);
    const float along = std::min(1.0f, kmh / top);
    // The throttle's part eases in, as an engine takes a moment to rev; the speed's is direct.
    const float dt = Time::deltaTime();
    // With a smoothing of 0.2 and a 0.02 s frame the load covers a tenth of the gap; the cap keeps
    // a long frame from overshooting.
    const float k = smoothing > 0 ? std::min(1.0f, dt / smoothing) : 1.0f;
    load_ += (controller_->throttleInput() - load_) * k;
    pitch_ = idlePitch + (topPitch - idlePitch) * along + throttlePitch * load_;
    if (engine) {
        engine->pitch = pitch_;
        engine->volume = idleVolume + (loadVolume - idleVolume) * std::max(load_, 0.5f * along);
    }

    float slip = 0, rough = 0;
    int grounded = 0;
    for (WheelCollider* w : controller_->wheels()) {
        WheelHit hit;
        if (!w || !w->GetGroundHit(hit)) continue;
        ++grounded;
        // The worst slip of any grounded wheel sets the squeal, whichever direction it is in.
        slip = std::max({slip, std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip)});
        if (hit.collider)
            if (auto* surface = hit.collider->GetComponent<SurfaceSound>()) rough += surface->rumble;
    }
    if (squeal) {
        const float s = std::clamp(slip - slipFrom, 0.0f, 1.0f) * std::min(1.0f, kmh / kSqueakFullKmh);
        squeal->volume = s;
        squeal->pitch = 0.9f + 0.2f * s;
    }
    if (rumble) {
        // The mean over grounded wheels: two of four on a surface of rumble 1 give 0.5. With none
        // grounded it is silent, which also avoids dividing by zero.
        rumble->volume = grounded ? std::clamp(rough / static_cast<float>(grounded), 0.0f, 1.0f) *
                                        std::min(1.0f, kmh / kRumbleFullKmh)
                                  : 0;
        rumble->pitch = 0.8f + 0.6f * along;
    }
}

}  // namespace kh
