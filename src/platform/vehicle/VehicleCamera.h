#pragma once
// The vehicle camera: follows its target truck in one of its modes. The game adds its own
// behaviour on mode changes by deriving from it.
#include <array>

#include "platform/GameObject.h"
#include "platform/Rendering.h"
#include "platform/Script.h"

namespace kh {

class VehicleController;

class VehicleCamera : public Script {
public:
    // The first mode is the chase view; FPS is the first-person hood view.
    enum class CameraMode { TPS, FPS, ORBIT };
    static constexpr std::array<CameraMode, 3> kModes{CameraMode::TPS, CameraMode::FPS, CameraMode::ORBIT};

    Ref<VehicleController> target;
    Ref<Camera> actualCamera;  // the camera component; screens switch it off
    float chaseDistance = 9;
    float chaseHeight = 3.5f;
    float chaseLookAhead = 6;  // the chase view looks this far ahead of the truck, which sits low in the picture
    float orbitDistance = 10;

    CameraMode cameraMode() const { return mode_; }
    void SetTarget(VehicleController& truck);
    // Cycles to the next mode (after the last, the first).
    void ChangeCamera();
    // Back to the first mode.
    void ResetCamera();
    // A drag on the screen while in the orbit view, in pixels.
    void OrbitDrag(float dx, float dy);
    float orbitYaw() const { return orbitYaw_; }
    float orbitPitch() const { return orbitPitch_; }

    void LateUpdate() override;

protected:
    // Called after the mode changed (also when it is reset to the first one).
    virtual void OnModeChanged(CameraMode mode) { (void)mode; }
    // Scales the orbit drag; 1 by default.
    virtual float OrbitDragFactor() const { return 1; }
    // The target changed.
    virtual void OnTargetChanged() {}

private:
    void SetMode(CameraMode mode);
    CameraMode mode_ = CameraMode::TPS;
    float orbitYaw_ = 0;
    float orbitPitch_ = 15;
};

}  // namespace kh
