/*
 * Switches two sets against each other: the outside meshes lose only their renderers, while the
 * hood-view objects are deactivated whole. Start selects the outside view.
 */
#include "level/HoodCameraManager.h"

#include "platform/Log.h"

void HoodCameraManager::Start() { HideHoodCamera(); }

void HoodCameraManager::showHoodCamera() {
    kh::Log::Write("showHoodCamera");
    for (auto& r : VehicleMain) r->enabled = false;
    for (auto& o : hoodCameraEntities) o->SetActive(true);
}

void HoodCameraManager::HideHoodCamera() {
    kh::Log::Write("HideHoodCamera");
    for (auto& r : VehicleMain) r->enabled = true;
    for (auto& o : hoodCameraEntities) o->SetActive(false);
}
