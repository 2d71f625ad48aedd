/*
 * Pays for a coin on contact and shows one effect object shared through LevelsManager. The coin
 * moves the effect to itself, credits and saves the gold, hides, and switches the effect off a
 * second later.
 */
#include "level/CoinCollector.h"

#include "level/LevelsManager.h"
#include "state/PlayerDataController.h"
#include "state/Saturating.h"

void CoinCollector::OnTriggerEnter(kh::Collider& other) {
    if (!other.CompareTag("PlayerCollider")) return;
    auto& effect = *LevelsManager::instance->coinsAnim;
    effect.transform().SetPosition(transform().position() + kh::Vector3::up());
    effect.transform().SetRotation(transform().rotation());
    effect.SetActive(true);
    // Without a profile the coin still shows its effect and vanishes, but pays nothing.
    if (PlayerDataController::Instance) {
        AddSaturating(PlayerDataController::Instance->playerData.PlayerGold, kGold);
        PlayerDataController::Instance->Save();
    }
    gameObject().SetActive(false);
    // Delayed calls go on while the coin is inactive.
    Invoke("stopAnim", 1.0f, [this] { stopAnim(); });
}

void CoinCollector::stopAnim() { LevelsManager::instance->coinsAnim->SetActive(false); }
