/*
 * Decides which ground counts as a cargo drop, records the drop on the HUD and ends the run as
 * lost.
 */
#include "level/CargoRules.h"

#include "level/HudMenuManager.h"
#include "state/MConstants.h"

bool IsLandOrWater(const kh::GameObject& other) { return other.CompareTag("Land") || other.CompareTag("Water"); }

void NoteCargoLoss(const kh::GameObject& piece, const kh::GameObject& ground) {
    CargoLoss& loss = HudMenuManager::instance->cargoLoss;
    ++loss.count;
    loss.position = piece.transform().position();
    loss.water = ground.CompareTag("Water");
}

void LoseRunByCargo() {
    auto& hud = *HudMenuManager::instance;
    hud.ReasonToFail->text = hud.FailByGoods;
    MConstants::isGoodDown = true;
    // Set before GameOver, whose revive check reads isPlayerWin.
    MConstants::isPlayerWin = false;
    hud.GameOver();
}
