/*
 * Reads the vehicle's brake input each physics step and touches the lamps only when their state
 * has to change. isLightOn remembers the last switch, and Start brings lamps and flag to the same
 * dark state.
 */
#include "effects/LightsController.h"

void LightsController::Start() {
    vehicle_ = GetComponentInParent<kh::VehicleController>();
    isLightOn = false;
    for (auto& lamp : Lights)
        if (lamp) lamp->SetActive(false);
}

void LightsController::FixedUpdate() {
    if (!vehicle_) return;
    const float brake = vehicle_->brakeInput();
    if (brake > 0 && !isLightOn)
        Switch(true);
    else if (brake == 0 && isLightOn)
        Switch(false);
}

void LightsController::Switch(bool on) {
    for (auto& lamp : Lights)
        if (lamp) lamp->SetActive(on);
    isLightOn = on;
}
