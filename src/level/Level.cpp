/*
 * Steps through the countdown cameras, then releases the computer cars one at a time, and turns
 * their start and end times into a sorted list.
 */
#include "level/Level.h"

#include <algorithm>

#include "state/PlayerDataController.h"

void Level::OnEnable() {
    // The legacy race set-up (CurrentMode 1, never changed) keeps the computer cars off.
    if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.CurrentMode == 1)
        for (auto& car : smartCarList)
            if (car) car->gameObject().SetActive(false);
}

void Level::ActiveCamera(int cameraIndex) {
    for (auto& cam : CamerasList) cam->SetActive(false);
    // Camera 1 is element 0. A number outside the list throws after the other cameras have already
    // been hidden.
    CamerasList.at(static_cast<std::size_t>(cameraIndex - 1))->SetActive(true);
}

void Level::DeActiveCameras() {
    for (auto& cam : CamerasList) cam->SetActive(false);
    // Three cars start after 0, 1.5 and 3 s. The calls carry no car number; activeCars takes the
    // next one from index.
    for (std::size_t j = 0; j < smartCarList.size(); ++j)
        Invoke("activeCars", 1.5f * static_cast<float>(j), [this] { activeCars(); });
}

void Level::activeCars() {
    smartCarList.at(static_cast<std::size_t>(index))->SetDrivingEnabled(true);
    // Index is not set back, so DeActiveCameras is meant for one use per level object; another
    // round would run past the list and throw.
    ++index;
}

void Level::setTimesList() {
    timesList.clear();
    for (auto& car : smartCarList) timesList.push_back(car->endTime - car->startTime);
    // Shortest time first, so entries no longer line up with smartCarList.
    std::sort(timesList.begin(), timesList.end());
}
