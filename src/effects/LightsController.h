#pragma once
// On a truck: its brake lamps light while the brake is pressed at all.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/vehicle/VehicleController.h"

class LightsController : public kh::Script {
public:
    std::vector<kh::Ref<kh::GameObject>> Lights;

    void Start() override;
    void FixedUpdate() override;

private:
    void Switch(bool on);
    kh::Ref<kh::VehicleController> vehicle_;
    bool isLightOn = false;
};
