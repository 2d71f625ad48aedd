/*
 * Pairs banner removal with a new banner request across enable and disable, skipping both when no
 * AdsManager exists.
 */
#include "promo/MoreGames.h"

#include "ads/AdsManager.h"
#include "promo/StorePage.h"

void MoreGames::OnEnable() {
    if (AdsManager::instance) AdsManager::instance->RemoveBanner();
}

void MoreGames::OnDisable() {
    if (AdsManager::instance) AdsManager::instance->RequestBanner();
}

void MoreGames::oNMoreGames(const std::string& id) { promo::OpenStorePage(id); }
