/*
 * Tags its object "Goods", so that TruckSpawnManager::ResetCar can hide it, and notes the loss
 * before ending the run.
 */
#include "level/snowCollision.h"

#include "level/CargoRules.h"
#include "state/MConstants.h"

void snowCollision::Start() { gameObject().tag = "Goods"; }

void snowCollision::OnTriggerEnter(kh::Collider& other) {
    if (MConstants::CurrentGameMode == GAME_MODES::FREE || MConstants::isGoodDown || !IsLandOrWater(other.gameObject()))
        return;
    NoteCargoLoss(gameObject(), other.gameObject());
    LoseRunByCargo();
}
