#pragma once
// Package-wide settings of the vehicle package: driving-behaviour presets, the global
// steering switches and the is-resetting flag raised while a truck is put back.
#include <string>
#include <vector>

namespace kh {

// How a truck drives under one preset; the controller scales its own values by these.
struct DrivingBehavior {
    std::string name;
    float tractionHelper = 1;  // 0 lets the rear step out, 1 holds the line
    float steerHelper = 1;     // how much steering follows the heading of travel
    float torqueScale = 1;
};

struct VehicleSettings {
    static inline std::vector<DrivingBehavior> behaviorTypes{
        {"Simulator", 0.6f, 0.6f, 1.0f}, {"Racing", 0.9f, 0.9f, 1.15f}, {"Arcade", 1.0f, 1.0f, 1.3f}};
    static inline int behaviorIndex = 0;
    // Steering by tilt, and by the on-screen wheel instead of buttons.
    static inline bool useAccelerometerForSteering = false;
    static inline bool useSteeringWheelForSteering = false;
    // While raised the trucks take no input and apply no drive.
    static inline bool isResetting = false;

    // Selects a preset; an index outside the list throws std::out_of_range.
    static void SetBehavior(int index);
    static const DrivingBehavior& behavior() { return behaviorTypes.at(static_cast<std::size_t>(behaviorIndex)); }
    static void ResetToInitial();
};

}  // namespace kh
