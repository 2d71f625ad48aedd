/*
 * Carries the sensitivity between the profile, the slider and HudMenuManager's static value.
 */
#include "menu/SenstivityController.h"

#include <algorithm>

#include "level/HudMenuManager.h"
#include "results/PauseMenuManager.h"
#include "state/PlayerDataController.h"

void SenstivityController::OnEnable() {
    // A stored 0.1 opens the slider at 0.3 and stays 0.1 in the profile until the slider moves.
    // Without a profile, Value keeps its earlier setting.
    if (PlayerDataController::Instance) Value = std::max(PlayerDataController::Instance->playerData.SensivityValue, kLowest);
    // Set without notifying, so that opening the panel does not count as a change by the player.
    if (slr) slr->SetValueWithoutNotify(Value);
    HudMenuManager::sensitivity = Value;
}

void SenstivityController::OnValueChanged(float v) {
    if (PlayerDataController::Instance) PlayerDataController::Instance->playerData.SensivityValue = v;
    HudMenuManager::sensitivity = v;
}

void SenstivityController::HideFireTutorial() { pauseMenuManager->Resume(); }
