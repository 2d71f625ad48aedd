#include "garage/VehicleMenuManager.h"

#include "garage/GarageSupport.h"
#include "menu/MainMenuManager.h"
#include "platform/Animation.h"
#include "platform/Time.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

namespace {

void EnableAnimator(kh::GameObject* car) {
    if (!car) return;
    if (auto* a = car->GetComponent<kh::Animator>()) a->enabled = true;
}

// What the stat will be after one more upgrade, in the same float steps as the upgrade.
float Upgraded(float v) { return v + v * 10 / 100; }

// Element 1 shows the present stat and the other bars the stat after one more upgrade: 50 of 100
// fills element 1 to 0.5 and the others to 0.55.
void FillBars(const std::vector<kh::Ref<kh::Image>>& bars, float v, float max) {
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (bars[i]) bars[i]->fillAmount = (i == 1 ? v : Upgraded(v)) / max;
}

// Never overshoots: going from 0 to 10 in steps of 4 gives 4, 8, 10. The zero test avoids a
// division by zero when the step is negative.
kh::Vector3 MoveTowards(const kh::Vector3& from, const kh::Vector3& to, float maxStep) {
    const kh::Vector3 d = to - from;
    const float len = d.magnitude();
    if (len <= maxStep || len == 0) return to;
    return from + d * (maxStep / len);
}

}  // namespace

void VehicleMenuManager::Awake() {
    for (const auto& car : GarageCars) showroomSpots.push_back(car ? car->transform().position() : kh::Vector3{});
}

void VehicleMenuManager::ShowCar(int n) {
    kh::GameObject* car = garage::ShowroomCar(GarageCars, n);
    if (!car) return;
    const auto i = static_cast<std::size_t>(n - 1);
    if (i < showroomSpots.size()) car->transform().SetPosition(showroomSpots[i]);
    garage::SetShown(car, true);
    EnableAnimator(car);
}

void VehicleMenuManager::ParkCar(kh::GameObject* car) {
    if (!car) return;
    car->transform().SetPosition(kParking);
    car->SetActive(false);
}

void VehicleMenuManager::OnEnable() {
    isMoveAble = true;
    garage::KeepSelectionInRange();
    currentCar = garage::Profile().CurrentSelectedVehicle;
    ShowCar(currentCar);
    refreshContent();
}

void VehicleMenuManager::OnDisable() {
    // The scene may be going away with the profile owner already gone.
    if (!PlayerDataController::Instance) return;
    // A drive-off cut short by the close ends here, or its truck would be on show at the
    // next opening beside the selected one.
    if (move && !isReset) {
        move = false;
        isReset = true;
        ParkCar(garage::ShowroomCar(GarageCars, previousCar));
    }
    kh::GameObject* car = garage::ShowroomCar(GarageCars, garage::Profile().CurrentSelectedVehicle);
    if (!car) return;
    if (target) car->transform().SetPosition(target->transform().position());
    car->SetActive(false);
}

void VehicleMenuManager::loadNextCar() { Browse(+1); }
void VehicleMenuManager::loadPreviousCar() { Browse(-1); }

void VehicleMenuManager::Browse(int step) {
    if (!isMoveAble) return;
    isMoveAble = false;
    Invoke("makeMoveAble", 1.5f, [this] { makeMoveAble(); });
    // A slow drive-off may outlast the lock: its truck parks now, and the one that was to
    // come (never shown) is the one leaving.
    if (move && !isReset) ParkCar(garage::ShowroomCar(GarageCars, previousCar));
    previousCar = currentCar;
    currentCar += step;
    if (currentCar > maxCars) currentCar = minCars;
    if (currentCar < minCars) currentCar = maxCars;
    garage::Profile().CurrentSelectedVehicle = currentCar;
    move = true;
    isReset = false;
    refreshContent();
}

void VehicleMenuManager::Update() {
    if (!move) return;
    kh::GameObject* outgoing = garage::ShowroomCar(GarageCars, previousCar);
    const kh::Vector3 to = target ? target->transform().position() : kh::Vector3{};
    // Without the outgoing truck or a target, or with one never shown, there is nothing to
    // drive: the change is done.
    const bool arrived = !outgoing || !target || !outgoing->activeSelf() ||
                         kh::Vector3::Distance(outgoing->transform().position(), to) < 2.0f;
    if (arrived && !isReset) {
        isReset = true;
        move = false;
        ParkCar(outgoing);
        ShowCar(currentCar);
        return;
    }
    if (outgoing) outgoing->transform().SetPosition(MoveTowards(outgoing->transform().position(), to, speed * kh::Time::deltaTime()));
}

void VehicleMenuManager::refreshContent() {
    const PlayerCar& car = garage::SelectedCar();
    // At most one of the three buttons shows: a locked truck gets Buy, an unlocked one Upgrade or
    // Fully Upgraded.
    garage::SetActive(BuyButton, car.isLocked);
    garage::SetActive(UpgradeButton, !car.isLocked && !car.isFullyUpgraded);
    garage::SetActive(FullyUpgradedButton, !car.isLocked && car.isFullyUpgraded);
    garage::SetActive(carLock, car.isLocked);
    garage::Show(BuyPrice, car.UnlockPrice);
    garage::Show(UpgradePrice, car.UpgradePrice);
    FillBars(SpeedBars, car.Speed, MAX_SPEED);
    FillBars(AccBars, car.Acceleration, MAX_ACC);
    FillBars(CtrlBars, car.Control, MAX_CTRL);
    FillBars(N2oBars, car.N2O, MAX_N2O);
}

void VehicleMenuManager::Unlock() {
    garage::BuySelected(menuManger);
    // The truck is unlocked by now, so this replaces the Buy button and removes the lock.
    refreshContent();
    garage::CarEvent("Unlock");
}

void VehicleMenuManager::upgrade() {
    PlayerCar& car = garage::SelectedCar();
    SubtractSaturating(garage::Profile().PlayerCash, car.UpgradePrice);
    AddSaturating(car.UpgradeLevel, 1);
    car.Speed = Upgraded(car.Speed);
    car.Acceleration = Upgraded(car.Acceleration);
    car.Control = Upgraded(car.Control);
    car.N2O = Upgraded(car.N2O);
    if (car.UpgradeLevel >= 5) car.isFullyUpgraded = true;
    PlayerDataController::Instance->Save();
    if (menuManger) menuManger->RefreshData();
    refreshContent();
    garage::CarEvent("Upgrade");
}

void VehicleMenuManager::ShowRewardedAdd() { garage::FreeCoinsVideo(); }
