#pragma once
// The garage: browse the five showroom trucks with a drive-off animation, see each one's
// prices and stat bars, buy with gold, upgrade with cash up to level 5, and watch a video
// for free coins. The truck on show is always the profile's selected truck.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class MainMenuManager;

class VehicleMenuManager : public kh::Script {
public:
    std::vector<kh::Ref<kh::GameObject>> GarageCars;  // element i shows truck i + 1
    kh::Ref<MainMenuManager> menuManger;
    kh::Ref<kh::GameObject> carLock;
    kh::Ref<kh::GameObject> target;  // where the outgoing truck drives to
    float speed = 10;                // drive-off speed, units per second
    kh::Ref<kh::GameObject> BuyButton;
    kh::Ref<kh::GameObject> UpgradeButton;
    kh::Ref<kh::GameObject> FullyUpgradedButton;
    kh::Ref<kh::Text> BuyPrice;
    kh::Ref<kh::Text> UpgradePrice;
    std::vector<kh::Ref<kh::Image>> SpeedBars;
    std::vector<kh::Ref<kh::Image>> AccBars;
    std::vector<kh::Ref<kh::Image>> CtrlBars;
    std::vector<kh::Ref<kh::Image>> N2oBars;

    static constexpr int maxCars = 5;
    static constexpr int minCars = 1;
    static inline float MAX_SPEED = 220;
    static inline float MAX_ACC = 50;
    static inline float MAX_CTRL = 100;
    static inline float MAX_N2O = 100;
    // Where a truck that has driven off waits until it is shown again.
    static constexpr kh::Vector3 kParking{-24.36f, 1.51f, 13.45f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void loadNextCar();
    void loadPreviousCar();
    void makeMoveAble() { isMoveAble = true; }
    void refreshContent();
    void Unlock();
    void upgrade();
    void ShowRewardedAdd();

    int shownCar() const { return currentCar; }
    bool changing() const { return move; }

private:
    void Browse(int step);
    // Truck `n` at its own showroom spot, active, its animation controller enabled.
    void ShowCar(int n);
    // Truck `n` at the parking position, inactive: its drive-off is over.
    static void ParkCar(kh::GameObject* car);

    // Where each showroom truck stood as designed; a truck shown again drives in to it, so its
    // drive-off always starts there and ends within the browse lock.
    std::vector<kh::Vector3> showroomSpots;

    bool move = false;
    int currentCar = 1;
    int previousCar = 1;
    bool isMoveAble = true;
    bool isReset = false;
};
