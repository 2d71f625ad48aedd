/*
 * Swaps ads as the screen comes and goes: enabling removes the banner and shows a native ad if one
 * is loaded, disabling hides it and requests the banner again.
 */
#include "menu/Loading.h"

#include "ads/AdsManager.h"
#include "state/MConstants.h"

void Loading::OnEnable() {
    AdsManager::instance->RemoveBanner();
    if (AdsManager::instance && MConstants::ISNATIVE_AD_LOADED) {
        AdsManager::instance->ShowHideNativeAd(true);
        CustomNativeAd->SetActive(false);
    }
}

void Loading::OnDisable() {
    if (!AdsManager::instance) return;
    AdsManager::instance->ShowHideNativeAd(false);
    AdsManager::instance->RequestBanner();
}
