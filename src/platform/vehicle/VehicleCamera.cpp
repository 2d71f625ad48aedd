/*
 * Places the camera from the truck's pose and the current mode, once per LateUpdate; without a
 * target it stays where it is. Mode changes go through SetMode, which stores the mode before it
 * calls the hook, and drags only change angles that the next LateUpdate reads.
 */
#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>

#include "platform/vehicle/VehicleController.h"

namespace kh {

void VehicleCamera::SetTarget(VehicleController& truck) {
    target = &truck;
    OnTargetChanged();
}

void VehicleCamera::ChangeCamera() {
    auto it = std::find(kModes.begin(), kModes.end(), mode_);
    // Stepping on is valid because mode_ only ever takes values from kModes, so find does not
    // return the end.
    ++it;
    SetMode(it == kModes.end() ? kModes.front() : *it);
}

void VehicleCamera::ResetCamera() { SetMode(kModes.front()); }

void VehicleCamera::SetMode(CameraMode mode) {
    mode_ = mode;
    OnModeChanged(mode);
}

void VehicleCamera::OrbitDrag(float dx, float dy) {
    if (mode_ != CameraMode::ORBIT) return;
    const float k = 0.2f * OrbitDragFactor();
    orbitYaw_ += dx * k;
    // At factor 1 a dy of 50 takes the pitch from 15 to 5. The limit of 80 keeps the view off the
    // vertical.
    orbitPitch_ = std::clamp(orbitPitch_ - dy * k, -5.0f, 80.0f);
}

void VehicleCamera::LateUpdate() {
    VehicleController* truck = target.get();
    if (!truck) return;
    const Transform& t = truck->transform();
    const Vector3 p = t.position();
    switch (mode_) {
        case CameraMode::TPS: {
            Vector3 ahead = t.forward();
            // Levelled, so the chase view does not swing up and down as the truck pitches.
            ahead.y = 0;
            ahead = ahead.normalized();
            transform().SetPosition(p - ahead * chaseDistance + Vector3{0, chaseHeight, 0});
            transform().LookAt(p + ahead * chaseLookAhead + Vector3{0, 1, 0});
            break;
        }
        case CameraMode::FPS:
            transform().SetPosition(t.TransformPoint({0, 2.2f, 0.8f}));
            transform().SetRotation(t.rotation());
            break;
        case CameraMode::ORBIT: {
            Quaternion q = Quaternion::Euler(orbitPitch_, t.rotation().eulerAngleY() + orbitYaw_, 0);
            transform().SetPosition(p + q * Vector3{0, 0, -orbitDistance});
            transform().LookAt(p);
            break;
        }
    }
}

}  // namespace kh
