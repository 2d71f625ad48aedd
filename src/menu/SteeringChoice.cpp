/*
 * Maps a menu index onto the vehicle package's two steering switches; both are written together,
 * so at most one is on.
 */
#include "menu/SteeringChoice.h"

#include "platform/vehicle/VehicleSettings.h"

const char* ApplySteeringChoice(int index) {
    static const char* const names[] = {"Buttons", "Tilt", "Steering"};
    if (index < 0 || index > 2) return nullptr;
    kh::VehicleSettings::useAccelerometerForSteering = index == 1;
    kh::VehicleSettings::useSteeringWheelForSteering = index == 2;
    return names[index];
}
