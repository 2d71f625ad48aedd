/*
 * A cargo piece cuts loose from its parent at the start, then turns a touch of land or water into
 * a truck reset or a lost run.
 */
#include "level/CrateController.h"

#include "level/CargoRules.h"
#include "level/HudMenuManager.h"
#include "level/TruckSpawnManager.h"
#include "state/MConstants.h"

void CrateController::Start() {
    transform().SetParent(nullptr, true);
    gameObject().tag = "Goods";
}

void CrateController::OnCollisionEnter(const kh::Collision& collision) {
    if (MConstants::CurrentGameMode == GAME_MODES::FREE || MConstants::isGoodDown || !collision.gameObject ||
        !IsLandOrWater(*collision.gameObject))
        return;
    // Noted first, while the piece still lies where it fell.
    NoteCargoLoss(gameObject(), *collision.gameObject);
    if (HudMenuManager::instance->playerHealth > 0)
        TruckSpawnManager::instance->ResetCar();
    else
        LoseRunByCargo();
}
