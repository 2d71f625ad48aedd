/*
 * Looks up the hood camera once per target and keeps it, so mode changes need no search. FPS shows
 * it and every other mode hides it; with no target or no hood camera that step is skipped.
 */
#include "level/TruckCamera.h"

#include "level/HudMenuManager.h"
#include "platform/vehicle/VehicleController.h"
#include "state/MConstants.h"

void TruckCamera::OnTargetChanged() {
    hood_ = target ? target->GetComponentInChildren<HoodCameraManager>(true) : nullptr;
}

void TruckCamera::OnModeChanged(CameraMode mode) {
    if (HoodCameraManager* hood = hood_.get()) {
        if (mode == CameraMode::FPS)
            hood->showHoodCamera();
        else
            hood->HideHoodCamera();
    }
    if (mode == CameraMode::ORBIT && MConstants::CurrentLevelNumber <= 5 && HudMenuManager::instance &&
        HudMenuManager::instance->CameraTutorial)
        HudMenuManager::instance->CameraTutorial->SetActive(true);
}

float TruckCamera::OrbitDragFactor() const { return HudMenuManager::sensitivity; }
