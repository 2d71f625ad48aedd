#include "ads/AdsManager.h"

#include "level/HudMenuManager.h"

bool AdsManager::PayDoubleCoinIfAsked() {
    if (!IsDoubleCoin || !HudMenuManager::instance) return false;
    IsDoubleCoin = false;
    HudMenuManager::instance->DoubleData();
    return true;
}
