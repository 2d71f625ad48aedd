#pragma once
// The on-screen driving buttons. A front end (terminal keys, the autopilot, a touch layer)
// presses them; the trucks read them while the buttons are enabled.
#include <vector>

#include "platform/Script.h"

namespace kh {

class VehicleController;

class MobileDrivingButtons : public Script {
public:
    // What is held down now: gas and brake 0 to 1, steer −1 (left) to 1 (right).
    float gas = 0;
    float brake = 0;
    float steer = 0;
    bool handbrake = false;

    void EnableButtons() { inputsEnabled_ = true; }
    // Releases every button as well, so nothing stays held while disabled.
    void DisableButtons();
    bool inputsEnabled() const { return inputsEnabled_; }
    // True when the trucks should read the buttons: script and inputs both on.
    bool Active() const { return enabled() && inputsEnabled_; }

    // Finds the trucks of the scene again (after one is spawned).
    void GetVehicles();
    const std::vector<VehicleController*>& vehicles() const { return vehicles_; }

    void Awake() override;

    static inline Ref<MobileDrivingButtons> instance;

private:
    bool inputsEnabled_ = true;
    std::vector<VehicleController*> vehicles_;
};

}  // namespace kh
