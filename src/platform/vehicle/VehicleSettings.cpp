/*
 * Changes the static settings shared by the trucks; a preset index is checked before it is stored,
 * so a rejected one leaves the current preset selected.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <stdexcept>

namespace kh {

void VehicleSettings::SetBehavior(int index) {
    if (index < 0 || index >= static_cast<int>(behaviorTypes.size()))
        throw std::out_of_range("no driving behaviour " + std::to_string(index));
    behaviorIndex = index;
}

void VehicleSettings::ResetToInitial() {
    behaviorIndex = 0;
    useAccelerometerForSteering = false;
    useSteeringWheelForSteering = false;
    isResetting = false;
}

}  // namespace kh
