#pragma once
// The promoted-game button's logic, shared by PromoClickController and the main menu's own
// promo image: show one game of the promo store not yet opened; a press marks it opened for
// good, opens its link and shows another one (or hides the button).
#include <optional>
#include <string>
#include <vector>

#include "platform/Ui.h"
#include "promo/PromoDataSerializeableScript.h"

namespace promo {

struct PromotedGame {
    const std::vector<std::string>& promoSpriteList;  // picture n − 1 belongs to game Id n
    const kh::Ref<kh::Image>& promoImage;
    std::optional<PromoDataSerializeableScript>& promo;

    void refreshPromoData();
    // False when no game was chosen yet (nothing happens then).
    bool PromoteGame();
};

}  // namespace promo
