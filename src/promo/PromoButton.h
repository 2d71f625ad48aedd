#pragma once
// A small store-link button showing a random cross-promoted game, changed every 2 seconds.
#include <string>

#include "platform/Script.h"
#include "platform/Ui.h"

class PromoButton : public kh::Script {
public:
    kh::Ref<kh::Image> myIconImage;
    bool RectangleIcon = false;  // show wide pictures, and only games that have one

    void OnEnable() override;
    void Setup();
    void OnButtonClick();

    const std::string& shownBundle() const { return bundleID; }

private:
    std::string bundleID;
    kh::Ref<kh::Button> button;
    int randomIndex = 0;
    bool listening = false;
};
