/*
 * Switches its object off at start in mode 1; without a profile owner it stays as it is.
 */
#include "effects/IndicatorController.h"

#include "platform/GameObject.h"
#include "state/PlayerDataController.h"

void IndicatorController::Start() {
    if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.CurrentMode == 1) gameObject().SetActive(false);
}
