/*
 * Answers a hit on land or water: with playerHealth used up it opens the reset menu in any mode,
 * otherwise only the mountain mode calls ResetCar, which spends one unit.
 */
#include "level/Resettrigger.h"

#include "level/CargoRules.h"
#include "level/HudMenuManager.h"
#include "level/TruckSpawnManager.h"
#include "state/MConstants.h"

void Resettrigger::OnCollisionEnter(const kh::Collision& collision) {
    if (!collision.gameObject || !IsLandOrWater(*collision.gameObject)) return;
    if (HudMenuManager::instance->playerHealth <= 0)
        HudMenuManager::instance->ShowResetMenu();
    else if (MConstants::CurrentGameMode == GAME_MODES::MOUNTAIN_LEVELS)
        TruckSpawnManager::instance->ResetCar();
}
