#pragma once
// The driving HUD: owns the panels over the drive and the free-reset budget, and is where
// every run ends (finish, game over, revive, decline of revive).
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

// The last piece of cargo that came down off the way: for the HUD's word on where and how.
struct CargoLoss {
    int count = 0;  // drops noted in this scene
    kh::Vector3 position;
    bool water = false;
};

class HudMenuManager : public kh::Script {
public:
    static inline kh::Ref<HudMenuManager> instance;
    static inline float sensitivity = 1;

    kh::Ref<kh::GameObject> gameOverMenu;
    kh::Ref<kh::GameObject> wrongWay;
    kh::Ref<kh::GameObject> LapCompleteGo;
    kh::Ref<kh::GameObject> DoubleRewardspanel;
    std::vector<kh::Ref<kh::Text>> lapText;
    std::vector<kh::Ref<kh::Text>> posText;
    kh::Ref<kh::GameObject> parkingProgress;
    kh::Ref<kh::GameObject> pickProgress;
    kh::Ref<kh::GameObject> loading;
    kh::Ref<kh::GameObject> blackImage;
    kh::Ref<kh::GameObject> fireWorks;
    kh::Ref<kh::GameObject> cemeraBtn;
    kh::Ref<kh::GameObject> CameraTutorial;
    kh::Ref<kh::Text> ReasonToFail;
    kh::Ref<kh::GameObject> reviveMenu;
    std::string FailByGoods;
    std::string FailByTimes;
    kh::Ref<kh::GameObject> ResetBtn;
    bool revive = false;
    int playerHealth = 2;
    kh::Ref<kh::GameObject> resetMenu;
    kh::Ref<kh::GameObject> btnCoins;
    kh::Ref<kh::GameObject> vedioAdbtn;
    kh::Ref<kh::GameObject> noCoinsPopup;
    kh::Ref<kh::GameObject> noVedioPopup;
    kh::Ref<kh::GameObject> viewingAd;

    CargoLoss cargoLoss;

    // Gold that the reset menu's pay button costs.
    static constexpr int kResetPrice = 500;

    void Awake() override;

    void GameOver();
    void GameComplete();
    void FreezVehicle();
    void Revive();
    void NoRevive();
    void ShowResetMenu();
    void LapComplete();
    void LapCompleteRemove();
    void updatePos(int pos);

    void ResetCoins();
    // Pays the game-over screen's doubled reward, once per run; true when it did.
    bool DoubleData();
    bool doubleRewardPaid() const { return doubleRewardPaid_; }
    void DoublerewardOk();
    void WrongWay();
    void RightWay();

    // A lost run in a level mode, not yet revived in this scene, with a video ready.
    bool OffersRevive() const;

private:
    bool doubleRewardPaid_ = false;
};
