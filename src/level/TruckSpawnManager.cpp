/*
 * Puts the chosen truck into the scene and brings it back on a reset. Start turns the saved
 * 1-based truck number into an index; Spawn picks a start pose, creates the truck and hands it to
 * the follower, camera, driving buttons and minimap. ResetCar later moves the camera's target to
 * the reset point held by CheckPointController, which Spawn sets first. LevelsManager and
 * CheckPointController need their instances in place before Spawn runs.
 */
#include "level/TruckSpawnManager.h"

#include <cstdint>

#include "ads/AdsManager.h"
#include "level/CheckPointController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "platform/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

void TruckSpawnManager::Awake() { instance = this; }

namespace {

// A save edited or damaged past the trucks' range would leave the run without a truck (and
// INT_MIN - 1 overflows): drive the last truck bought instead, else the first.
int SpawnIndex(std::int32_t selected, std::int32_t lastBought, std::size_t trucks) {
    const auto inRange = [trucks](std::int32_t n) { return n >= 1 && static_cast<std::size_t>(n) <= trucks; };
    // With 5 trucks, selected 7 and last bought 3 give index 2; if both are out of range the
    // result is 0.
    if (inRange(selected)) return selected - 1;
    if (inRange(lastBought)) return lastBought - 1;
    return 0;
}

}  // namespace

void TruckSpawnManager::Start() {
    if (PlayerDataController::Instance) {
        const auto& p = PlayerDataController::Instance->playerData;
        selectedCarIndex = SpawnIndex(p.CurrentSelectedVehicle, p.LastUnlockedVehicle, selectableVehicles.size());
    }
    kh::VehicleSettings::SetBehavior(0);
    Spawn();
    if (AdsManager::instance) {
        AdsManager::instance->RequestInterstitial();
        AdsManager::instance->RequestBanner();
    }
}

void TruckSpawnManager::Spawn() {
    auto& levels = *LevelsManager::instance;
    kh::Vector3 position;
    kh::Quaternion rotation;
    // Free drive begins at a randomly picked level's start; a mission uses its own level's start
    // and then hides that object.
    if (MConstants::CurrentGameMode == GAME_MODES::FREE) {
        const int pick = kh::Random::Range(0, static_cast<int>(levels.Levels.size()));
        kh::GameObject& start = *levels.Levels.at(static_cast<std::size_t>(pick))->LastKnownPosition;
        position = start.transform().position();
        rotation = start.transform().rotation();
    } else {
        kh::GameObject& start = *levels.CurrentLevel().LastKnownPosition;
        position = start.transform().position();
        rotation = start.transform().rotation();
        start.SetActive(false);
    }
    auto* camera = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
    // A start at exactly the origin counts as not set, and the camera's pose is used instead.
    if (position == kh::Vector3::zero() && camera) {
        position = camera->transform().position();
        rotation = camera->transform().rotation();
    }
    // One unit up and turned by heading alone, so a tilted start point still gives a level truck.
    // With an empty truck list, at() throws here.
    kh::GameObject& truck =
        kh::GameObject::Instantiate(selectableVehicles.at(static_cast<std::size_t>(selectedCarIndex)),
                                    position + kh::Vector3::up(), HeadingOnly(rotation));
    auto* controller = truck.GetComponent<kh::VehicleController>();
    if (PlayerFollower) {
        PlayerFollower->target = &truck;
        PlayerFollower->SetEnabled(true);
    }
    if (controller) controller->canControl = true;
    if (camera && controller) camera->SetTarget(*controller);
    if (kh::MobileDrivingButtons::instance) kh::MobileDrivingButtons::instance->GetVehicles();
    if (blMiniMap) blMiniMap->target = &truck;
    playerPosition = &truck;
    CheckPointController::instance->setResetPoint(levels.CurrentLevel().LastKnownPosition.get());
}

void TruckSpawnManager::ResetCar() {
    ++resets_;
    auto& hud = *HudMenuManager::instance;
    // A free reset also clears away the cargo and the cargo-down flag; at 0 the truck is still put
    // back, but the goods stay and the count goes no lower.
    if (hud.playerHealth >= 1) {
        --hud.playerHealth;
        for (kh::GameObject* goods : kh::GameObject::FindGameObjectsWithTag("Goods")) goods->SetActive(false);
        MConstants::isGoodDown = false;
    }
    kh::VehicleSettings::isResetting = true;
    // Scheduled ahead of the early return below, so isResetting is cleared after 0.1 s even when
    // there is no camera or reset point.
    Invoke("isReset", 0.1f, [this] { isReset(); });

    auto* camera = kh::GameObject::FindObjectOfType<kh::VehicleCamera>();
    kh::GameObject* resetPoint = CheckPointController::instance ? CheckPointController::instance->resetPoint.get() : nullptr;
    if (!camera || !resetPoint) return;
    kh::VehicleController& truck = *camera->target;
    // Without zeroing both velocities the truck would carry its old motion on from the new place.
    if (auto* rb = truck.GetComponent<kh::Rigidbody>()) {
        rb->SetVelocity(kh::Vector3::zero());
        rb->SetAngularVelocity(kh::Vector3::zero());
    }
    truck.transform().SetRotation(resetPoint->transform().rotation());
    truck.transform().SetPosition(resetPoint->transform().position() + kh::Vector3::up() * 3.0f);
    if (kh::GameObject* trailer = truck.attachedTrailer.get()) {
        trailer->transform().localRotation = kh::Quaternion::identity();
        if (auto* rb = trailer->GetComponent<kh::Rigidbody>()) {
            rb->SetVelocity(kh::Vector3::zero());
            rb->SetAngularVelocity(kh::Vector3::zero());
        }
    }
    if (MConstants::CurrentGameMode == GAME_MODES::FREE) {
        ++countAd;
        // The ad is tried on every second counted reset (2, 4, 6), and the pause menu opens only
        // if the call returns true.
        if (countAd % 2 == 0 && AdsManager::instance && AdsManager::instance->ShowPlacementAdForReset()) PauseGame();
    }
}

void TruckSpawnManager::PauseGame() { PauseMenu->SetActive(true); }

void TruckSpawnManager::isReset() { kh::VehicleSettings::isResetting = false; }
