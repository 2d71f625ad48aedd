#pragma once
// The reduced garage: browse, buy with gold, start with an owned truck, free-coins video. No
// upgrades, bars or drive-off; it never opens on a locked truck, and wraps at the number of
// showroom trucks it is given.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class MainMenuManager;

class VehicleMenuManagerOffRoad : public kh::Script {
public:
    kh::Ref<MainMenuManager> menuManger;
    kh::Ref<kh::Text> BuyPrice;
    std::vector<kh::Ref<kh::GameObject>> GarageCars;
    kh::Ref<kh::GameObject> BuyButton;
    kh::Ref<kh::GameObject> Startbtn;

    static constexpr int minCars = 1;

    void OnEnable() override;
    void OnDisable() override;

    void loadNextCar();
    void loadPreviousCar();
    void makeMoveAble() { isMoveAble = true; }
    void refreshContent();
    void Unlock();
    void ShowRewardedAdd();

    int shownCar() const { return currentCar; }

private:
    void Browse(int step, float lock);
    // The truck to open on when the selected one is locked: the last owned truck, else the
    // first owned showroom truck.
    int OwnedFallback() const;

    bool isMoveAble = true;
    int currentCar = 1;
    int previousCar = 1;
    int maxCars = 5;
};
