/*
 * Handles vehicles in the finish volume, with isValidFinishLineCrossing deciding the outcome. A
 * valid entry starts the parking phase; an invalid one loses the run, with an explosion first if
 * the scene has one. FinishPointMechanism sets and clears the flag and calls in here to show the
 * lap count.
 */
#include "level/FinishLineController.h"

#include "level/ExplosionController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "platform/Time.h"
#include "state/MConstants.h"

void FinishLineController::OnTriggerEnter(kh::Collider& other) {
    if (other.CompareTag("PlayerCollider") && isValidFinishLineCrossing) {
        enterTime = static_cast<float>(kh::Time::time());
        HudMenuManager::instance->parkingProgress->SetActive(true);
        MConstants::isGameOver = true;
    }
    if (other.CompareTag("PlayerTrigger") && !isValidFinishLineCrossing) {
        if (auto* explosion = kh::GameObject::FindObjectOfType<ExplosionController>()) {
            explosion->Explode();
            MConstants::isPlayerWin = false;
            MConstants::isPassengerMissed = false;
            // The result flags are set at once, but the game-over waits five seconds so that the
            // explosion can be seen.
            Invoke("gameOver", 5.0f, [this] { gameOver(); });
        } else {
            MConstants::isPassengerMissed = false;
            MConstants::isPlayerWin = false;
            HudMenuManager::instance->GameOver();
        }
    }
}

void FinishLineController::OnTriggerStay(kh::Collider& other) {
    // The wait counts from the latest valid entry: entered at 10 s, the cylinder goes once the
    // clock has passed 12 s.
    if (other.CompareTag("PlayerCollider") && isValidFinishLineCrossing && kh::Time::time() - enterTime > 2 && cylinder)
        cylinder->SetActive(false);
}

void FinishLineController::IncreamentRoundLaps() {
    ++currentRountLaps;
    const int laps = LevelsManager::instance->currentLevelsNumbersOfLaps;
    for (auto& label : HudMenuManager::instance->lapText)
        label->text = std::to_string(currentRountLaps) + "/" + std::to_string(laps) + " Lap";
    HudMenuManager::instance->LapComplete();
}

void FinishLineController::gameOver() { HudMenuManager::instance->GameOver(); }
