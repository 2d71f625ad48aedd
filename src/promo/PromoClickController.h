#pragma once
// A promoted-game button: shows a game of the promo store not yet opened, each time its
// object becomes active; once pressed, that game is never shown again.
#include <optional>
#include <string>
#include <vector>

#include "platform/Script.h"
#include "platform/Ui.h"
#include "promo/PromoDataSerializeableScript.h"

class PromoClickController : public kh::Script {
public:
    std::vector<std::string> promoSpriteList;
    kh::Ref<kh::Image> promoImage;

    void OnEnable() override { refreshPromoData(); }
    void refreshPromoData();
    void PromoteGame();

    const std::optional<PromoDataSerializeableScript>& shown() const { return promo; }

private:
    std::optional<PromoDataSerializeableScript> promo;
};
