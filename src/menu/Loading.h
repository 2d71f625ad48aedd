#pragma once
// On a loading screen: the banner gives way to the native ad while the screen is up.
#include "platform/GameObject.h"
#include "platform/Script.h"

class Loading : public kh::Script {
public:
    // The game's own panel in the native-ad slot, hidden when a real native ad shows.
    kh::Ref<kh::GameObject> CustomNativeAd;

    void OnEnable() override;
    void OnDisable() override;
};
