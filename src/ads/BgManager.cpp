/*
 * Sizes and shows the panel that lies behind a banner, chosen by the banner's position. Each Set
 * method first hides its own group of panels and then lets Place switch on the matching one, so
 * the ordinary and the native backdrop can be visible independently. Widths and heights come in as
 * pixels; only the margins are scaled by screen density.
 */
#include "ads/BgManager.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "platform/Application.h"
#include "platform/Log.h"

void BgManager::Awake() {
    instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

// At 420 dpi the ratio 2.625 rounds to 3, so a size of 50 gives 150 pixels. At 400 dpi, 2.5 rounds
// to 2 and gives 100. At 80 dpi or less the factor is 0 and the margin vanishes.
int BgManager::bannerSizeToPixels(int size) {
    const float dpi = kh::Screen::dpi();
    kh::Log::Format("Screen.dpi {:g}", dpi);
    // nearbyint rounds halves to the even number under the default rounding mode.
    return size * static_cast<int>(std::nearbyint(dpi / 160.0f));
}

// With removeAds set, a position without a panel or an unassigned panel, nothing is switched on.
// Example at 320 dpi: a banner of 640 by 100 pixels with margins 50 and 20 gets a panel of 740 by
// 140.
void BgManager::Place(float width, float height, kh::AdPosition position, int wMargin, int hMargin) {
    if (AdsManager::instance && AdsManager::instance->removeAds) return;
    kh::Panel* panel = nullptr;
    switch (position) {
        case kh::AdPosition::Top: panel = rectTransformTop.get(); break;
        case kh::AdPosition::TopRight: panel = rectTransformTopRight.get(); break;
        case kh::AdPosition::BottomLeft: panel = rectTransformBottomLeftNative.get(); break;
        default: return;
    }
    if (!panel) return;
    panel->width = width + static_cast<float>(bannerSizeToPixels(wMargin));
    panel->height = height + static_cast<float>(bannerSizeToPixels(hMargin));
    panel->gameObject().SetActive(true);
}

// Hiding first keeps the old panel from staying visible when the banner moves from Top to
// TopRight.
void BgManager::SetPosition(float bannerWith, float bannerHeigt, kh::AdPosition position) {
    HideBg();
    Place(bannerWith, bannerHeigt, position, widthMargin, heightMargin);
}

void BgManager::SetNativePosition(float bannerWith, float bannerHeigt, kh::AdPosition position) {
    HideNativeBg();
    Place(bannerWith, bannerHeigt, position, widthMarginNative, heightMarginNative);
}

void BgManager::HideBg() {
    if (rectTransformTop) rectTransformTop->gameObject().SetActive(false);
    if (rectTransformTopRight) rectTransformTopRight->gameObject().SetActive(false);
}

void BgManager::HideNativeBg() {
    if (rectTransformBottomLeftNative) rectTransformBottomLeftNative->gameObject().SetActive(false);
}
