#pragma once
// The banner backdrops: plain panels behind visible banners, sized from the banner's pixel
// size plus a margin that grows with the screen density.
#include "platform/AdSdk.h"
#include "platform/GameObject.h"
#include "platform/Script.h"
#include "platform/Ui.h"

class BgManager : public kh::Script {
public:
    static inline kh::Ref<BgManager> instance;

    kh::Ref<kh::Panel> rectTransformTop;
    kh::Ref<kh::Panel> rectTransformTopRight;
    kh::Ref<kh::Panel> rectTransformBottomLeftNative;
    int widthMargin = 50;
    int heightMargin = 20;
    int widthMarginNative = 50;
    int heightMarginNative = 10;

    void Awake() override;

    // Density-independent units to pixels: size × round(dpi ÷ 160), halves to even.
    int bannerSizeToPixels(int size);
    void SetPosition(float bannerWith, float bannerHeigt, kh::AdPosition position);
    void SetNativePosition(float bannerWith, float bannerHeigt, kh::AdPosition position);
    void HideBg();
    void HideNativeBg();

private:
    void Place(float width, float height, kh::AdPosition position, int wMargin, int hMargin);
};
