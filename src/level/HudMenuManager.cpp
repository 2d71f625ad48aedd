#include "level/HudMenuManager.h"

#include "ads/AdsManager.h"
#include "level/LevelsManager.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/Time.h"
#include "results/GameOverMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

void HudMenuManager::Awake() {
    instance = this;
    // These static flags outlast a scene, so without clearing them a new run would start with the
    // last run's values.
    MConstants::isGameOver = false;
    AdsManager::IsDoubleCoin = false;
    updatePos(1);
    MConstants::isGoodDown = false;
    MConstants::isPassengerMissed = false;
}

void HudMenuManager::GameOver() {
    MConstants::isGameOver = true;
    if (OffersRevive()) {
        // The run may go on: the truck is not frozen, the revive dialog decides.
        reviveMenu->SetActive(true);
        return;
    }
    gameOverMenu->SetActive(true);
    // The truck rolls on for a second behind the panel before it is frozen.
    Invoke("FreezVehicle", 1.0f, [this] { FreezVehicle(); });
}

bool HudMenuManager::OffersRevive() const {
    // Accepting puts the truck back at once and the video's answer comes later, so only a
    // loss that the reset alone undoes is offered: not a time-out (the clock restarts only
    // if the video pays), not a finished lap race, not a loss while the finish's game-over is
    // pending or shown, not a missed pick-up (the finish cannot be driven through again).
    const bool raceOver = LevelsManager::instance &&
                          LevelsManager::instance->PlayerLaps > LevelsManager::instance->currentLevelsNumbersOfLaps;
    return MConstants::CurrentGameMode != GAME_MODES::FREE && !MConstants::isPlayerWin &&
           !MConstants::isPassengerMissed && !MConstants::isTimeOver && !raceOver && !IsInvoking("GameOver") &&
           !(gameOverMenu && gameOverMenu->activeSelf()) && !revive && reviveMenu && AdsManager::instance &&
           AdsManager::instance->isAdReady();
}

void HudMenuManager::GameComplete() {
    // Reaching the finish without the required passenger is a loss, and isPassengerMissed then
    // keeps OffersRevive from offering a second chance.
    if (!MConstants::isPassengerPicked && LevelsManager::instance->CurrentLevel().isPickUpLevel) {
        MConstants::isPlayerWin = false;
        MConstants::isPassengerMissed = true;
    } else {
        MConstants::isPlayerWin = true;
    }
    if (parkingProgress) parkingProgress->SetActive(false);
    if (fireWorks) fireWorks->SetActive(true);
    Invoke("FreezVehicle", 1.0f, [this] { FreezVehicle(); });
    // OffersRevive looks for a pending call by this exact name, so the two strings must stay the
    // same.
    Invoke("GameOver", 2.0f, [this] { GameOver(); });
}

void HudMenuManager::FreezVehicle() {
    kh::GameObject* truck = kh::GameObject::FindWithTag("PlayerMain");
    if (!truck) return;
    if (auto* rb = truck->GetComponent<kh::Rigidbody>()) rb->SetKinematic(true);
}

void HudMenuManager::Revive() {
    if (AdsManager::instance) AdsManager::instance->ResetBols();
    Timer::Instance->resetTime();
    MConstants::isGameOver = false;
    kh::Time::SetTimeScale(1);
    // Uses up the offer: OffersRevive refuses from here on, so a second loss goes straight to the
    // final panel.
    revive = true;
}

// Opens the final panel directly, because going through GameOver could offer the declined revive
// again: revive is still false here.
void HudMenuManager::NoRevive() {
    MConstants::isGameOver = true;
    MConstants::isPlayerWin = false;
    gameOverMenu->SetActive(true);
}

void HudMenuManager::ShowResetMenu() {
    resetMenu->SetActive(true);
    // Exactly 500 gold is enough, the same limit that ResetCoins applies.
    btnCoins->SetActive(PlayerDataController::Instance->playerData.PlayerGold >= kResetPrice);
    vedioAdbtn->SetActive(AdsManager::instance && AdsManager::instance->isAdReady());
}

void HudMenuManager::LapComplete() {
    LapCompleteGo->SetActive(true);
    Invoke("LapCompleteRemove", 2.0f, [this] { LapCompleteRemove(); });
}

void HudMenuManager::LapCompleteRemove() { LapCompleteGo->SetActive(false); }

void HudMenuManager::updatePos(int pos) {
    for (auto& label : posText) label->text = std::to_string(pos) + "/6 Pos";
}

void HudMenuManager::ResetCoins() {
    auto& profile = PlayerDataController::Instance->playerData;
    if (profile.PlayerGold < kResetPrice) return;
    SubtractSaturating(profile.PlayerGold, kResetPrice);
    PlayerDataController::Instance->Save();
    kh::Time::SetTimeScale(1);
    TruckSpawnManager::instance->ResetCar();
    playerHealth = 2;
}

bool HudMenuManager::DoubleData() {
    // The HUD lives as long as the run (a retry loads the scene again).
    if (doubleRewardPaid_) return false;
    doubleRewardPaid_ = true;
    DoubleRewardspanel->SetActive(true);
    AddSaturating(PlayerDataController::Instance->playerData.PlayerGold, MConstants::doublreward);
    PlayerDataController::Instance->Save();
    if (auto* screen = gameOverMenu->GetComponent<GameOverMenuManager>()) {
        screen->goldReward->text = std::to_string(MConstants::doublreward);
        if (screen->DoubleRewardButton) screen->DoubleRewardButton->SetActive(false);
    }
    return true;
}

void HudMenuManager::DoublerewardOk() {
    DoubleRewardspanel->SetActive(false);
    kh::Time::SetTimeScale(1);
}

void HudMenuManager::WrongWay() { wrongWay->SetActive(true); }
void HudMenuManager::RightWay() { wrongWay->SetActive(false); }
