#pragma once
// A full cross-promotion panel for one random game of the list; it hides the banner while it
// is shown, unless it stands in a native-ad slot (then it leaves the banner alone and stays).
#include <string>

#include "platform/Script.h"
#include "platform/Ui.h"

class CrossPromotion : public kh::Script {
public:
    kh::Ref<kh::Image> myIconImage;
    kh::Ref<kh::Image> rectangleImage;
    kh::Ref<kh::Text> gameName;
    kh::Ref<kh::Text> punchLine;
    kh::Ref<kh::Text> rating;
    bool isCustomNativePromo = false;

    void OnEnable() override;
    void OnDisable() override;
    void Setup();
    void OnInstallClick();
    void OnClose();

    const std::string& shownBundle() const { return bundleID; }

private:
    std::string bundleID;
    int randomIndex = 0;
};
