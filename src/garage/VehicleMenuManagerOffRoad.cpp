/*
 * Opening the garage settles which truck is selected, and browsing then swaps one showroom truck
 * for the next. Both keep currentCar and the profile's CurrentSelectedVehicle equal and end in
 * refreshContent, which sets the buttons and price from the selected truck. A purchase goes
 * through the same refresh, so the buttons follow the lock state.
 */
#include "garage/VehicleMenuManagerOffRoad.h"

#include "ads/AdsManager.h"
#include "garage/GarageSupport.h"
#include "state/PlayerDataController.h"

void VehicleMenuManagerOffRoad::OnEnable() {
    maxCars = static_cast<int>(GarageCars.size());
    auto& p = garage::Profile();
    garage::KeepSelectionInRange();
    currentCar = p.CurrentSelectedVehicle;
    // The profile can hold a locked truck because Browse stores every truck it shows, bought or
    // not. Both numbers are replaced before the truck is shown.
    if (garage::SelectedCar().isLocked) currentCar = p.CurrentSelectedVehicle = OwnedFallback();
    garage::SetShown(garage::ShowroomCar(GarageCars, p.CurrentSelectedVehicle), true);
    refreshContent();
}

int VehicleMenuManagerOffRoad::OwnedFallback() const {
    const auto& p = garage::Profile();
    auto owned = [&](int n) {
        return n >= minCars && n <= maxCars && static_cast<std::size_t>(n) <= p.CarsList.size() &&
               !p.CarsList[static_cast<std::size_t>(n - 1)].isLocked;
    };
    // A profile whose last owned truck is locked (an edited or older file) opens on the first
    // owned one instead.
    if (owned(p.LastUnlockedVehicle)) return p.LastUnlockedVehicle;
    for (int n = minCars; n <= maxCars; ++n)
        if (owned(n)) return n;
    return p.LastUnlockedVehicle;
}

void VehicleMenuManagerOffRoad::OnDisable() {
    // The selection is read from the profile, so nothing is hidden once its controller is gone.
    if (!PlayerDataController::Instance) return;
    garage::SetShown(garage::ShowroomCar(GarageCars, garage::Profile().CurrentSelectedVehicle), false);
}

void VehicleMenuManagerOffRoad::loadNextCar() { Browse(+1, 0.25f); }
void VehicleMenuManagerOffRoad::loadPreviousCar() { Browse(-1, 0.2f); }

void VehicleMenuManagerOffRoad::Browse(int step, float lock) {
    if (!isMoveAble) return;
    isMoveAble = false;
    // Further presses are ignored until this delayed call, 0.25 s after a next and 0.2 s after a
    // previous.
    Invoke("makeMoveAble", lock, [this] { makeMoveAble(); });
    previousCar = currentCar;
    currentCar += step;
    // With five trucks, 5 + 1 = 6 wraps to 1, and 1 - 1 = 0 wraps to 5.
    if (currentCar > maxCars) currentCar = minCars;
    if (currentCar < minCars) currentCar = maxCars;
    garage::Profile().CurrentSelectedVehicle = currentCar;
    garage::SetShown(garage::ShowroomCar(GarageCars, previousCar), false);
    if (kh::GameObject* shown = garage::ShowroomCar(GarageCars, currentCar)) {
        shown->SetActive(true);
        shown->transform().SetPosition(shown->transform().position() + kh::Vector3{0, 0.2f, 0});
    }
    refreshContent();
}

void VehicleMenuManagerOffRoad::refreshContent() {
    auto& p = garage::Profile();
    const PlayerCar& car = garage::SelectedCar();
    garage::SetActive(BuyButton, car.isLocked);
    garage::SetActive(Startbtn, !car.isLocked);
    // Browsing onto an owned truck is enough to record it, which gives OwnedFallback its first
    // choice at the next opening.
    if (!car.isLocked) p.LastUnlockedVehicle = p.CurrentSelectedVehicle;
    garage::Show(BuyPrice, car.UnlockPrice);
}

void VehicleMenuManagerOffRoad::Unlock() {
    garage::BuySelected(menuManger);
    refreshContent();
    garage::CarEvent("Unlock");
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() {
    AdsManager::IsDoubleCoin = false;
    garage::FreeCoinsVideo();
}
