#pragma once
// The vehicle camera with the game's own behaviour: the hood view calls the truck's
// HoodCameraManager, the orbit view shows the camera tutorial on the first five levels and
// scales its drag by the player's sensitivity.
#include "level/HoodCameraManager.h"
#include "platform/vehicle/VehicleCamera.h"

class TruckCamera : public kh::VehicleCamera {
protected:
    void OnModeChanged(CameraMode mode) override;
    float OrbitDragFactor() const override;
    void OnTargetChanged() override;

private:
    kh::Ref<HoodCameraManager> hood_;
};
