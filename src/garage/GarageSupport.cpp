/*
 * Gives the garage screens one path to the profile's selected truck, its showroom model and the
 * purchase steps. Purchases and events look the selection up afresh, so KeepSelectionInRange has
 * to run before them. Truck numbers start at 1.
 */
#include "garage/GarageSupport.h"

#include <cstdint>
#include <string>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "menu/MainMenuManager.h"
#include "platform/Ui.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace garage {

PlayerDataSerializeable& Profile() { return PlayerDataController::Instance->playerData; }

PlayerCar& SelectedCar() {
    auto& p = Profile();
    // Truck 3 is element 2; number 0 wraps to a huge index, which at() rejects.
    return p.CarsList.at(static_cast<std::size_t>(p.CurrentSelectedVehicle) - 1);
}

void KeepSelectionInRange() {
    auto& p = Profile();
    const auto inRange = [&p](std::int32_t n) { return n >= 1 && static_cast<std::size_t>(n) <= p.CarsList.size(); };
    if (inRange(p.CurrentSelectedVehicle)) return;
    // Of five trucks, selection 9 becomes the last unlocked, say 4; were that 7, truck 1.
    p.CurrentSelectedVehicle = inRange(p.LastUnlockedVehicle) ? p.LastUnlockedVehicle : 1;
}

kh::GameObject* ShowroomCar(const std::vector<kh::Ref<kh::GameObject>>& cars, int n) {
    return cars.at(static_cast<std::size_t>(n - 1)).get();
}

void SetShown(kh::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

void SetActive(const kh::Ref<kh::GameObject>& o, bool active) {
    if (o) o->SetActive(active);
}

void Show(const kh::Ref<kh::Text>& label, int value) {
    if (label) label->text = std::to_string(value);
}

void BuySelected(const kh::Ref<MainMenuManager>& menuManger) {
    PlayerCar& car = SelectedCar();
    SubtractSaturating(Profile().PlayerGold, car.UnlockPrice);
    car.isLocked = false;
    // Saved after both changes, so the file gets payment and unlocked truck together.
    PlayerDataController::Instance->Save();
    if (menuManger) menuManger->RefreshData();
}

void CarEvent(const char* name) {
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent(name, {{"CarId", std::to_string(SelectedCar().ID)}});
}

void FreeCoinsVideo() {
    // The purpose is fixed from the flags when the video is shown, so leftovers must go first.
    AdsManager::instance->ResetBols();
    AdsManager::instance->ShowRewardedAdd();
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
}

}  // namespace garage
