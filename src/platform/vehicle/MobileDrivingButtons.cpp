/*
 * Publishes the driving buttons through a static reference.
 */
#include "platform/vehicle/MobileDrivingButtons.h"

#include "platform/GameObject.h"
#include "platform/vehicle/VehicleController.h"

namespace kh {

void MobileDrivingButtons::Awake() { instance = this; }

void MobileDrivingButtons::DisableButtons() {
    inputsEnabled_ = false;
    gas = brake = steer = 0;
    // VehicleController reads the handbrake before it checks Active(), so a held one would still
    // brake.
    handbrake = false;
}

void MobileDrivingButtons::GetVehicles() { vehicles_ = GameObject::FindObjectsOfType<VehicleController>(); }

}  // namespace kh
