/*
 * Counts laps with two volumes that share one flag: the checker makes the next crossing valid and
 * the line uses that up, so driving back and forth over the line alone adds no laps. Player and AI
 * laps are counted separately, and the player's place follows from how many AI finishes came
 * first.
 */
#include "level/FinishPointMechanism.h"

#include "level/FinishLineController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "platform/Time.h"
#include "platform/vehicle/AICar.h"
#include "state/MConstants.h"

void FinishPointMechanism::OnTriggerEnter(kh::Collider& other) {
    auto& finish = *FinishLineController::instance;
    auto& levels = *LevelsManager::instance;
    if (other.CompareTag("PlayerCollider")) {
        if (isfinishLineCorectChecker) {
            finish.isValidFinishLineCrossing = true;
            if (hurdle) hurdle->SetActive(false);
        } else if (finish.isValidFinishLineCrossing) {
            finish.isValidFinishLineCrossing = false;
            finish.IncreamentRoundLaps();
            ++levels.PlayerLaps;
            // With 2 laps set, the race ends on the third counted crossing.
            if (levels.PlayerLaps > levels.currentLevelsNumbersOfLaps) {
                // Two earlier AI finishes put the player in place 3.
                levels.PlayerPosition = levels.totalVehicleReachedBeforePlayer + 1;
                levels.SetEndTime();
                // A race counts as won when the player crosses the line first.
                MConstants::isPlayerWin = levels.PlayerPosition == 1;
                // GameOver reads isPlayerWin when it decides on a revive, so the result must be
                // set first.
                HudMenuManager::instance->GameOver();
            }
        }
    }
    if (other.CompareTag("AICarCollider") && !isfinishLineCorectChecker) {
        if (auto* car = other.GetComponentInParent<kh::AICar>()) {
            ++car->currentLap;
            if (car->currentLap > levels.currentLevelsNumbersOfLaps) {
                ++levels.totalVehicleReachedBeforePlayer;
                car->inBrakeZone = true;
                car->endTime = static_cast<float>(kh::Time::time());
            }
        }
    }
}
