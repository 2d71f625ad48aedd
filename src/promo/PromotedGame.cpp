/*
 * Picks an unopened game by random draws and, on a press, marks it opened in the saved store
 * before opening its link and drawing again. The choice lives in the caller's promo as a copy of
 * the list entry, so a press has to find the stored entry by Id.
 */
#include "promo/PromotedGame.h"

#include "analytics/AnalyticsScript.h"
#include "platform/Application.h"
#include "platform/Random.h"
#include "promo/PromoDataController.h"

namespace promo {

namespace {
void ShowImage(const kh::Ref<kh::Image>& image, bool shown) {
    if (image) image->gameObject().SetActive(shown);
}
}  // namespace

void PromotedGame::refreshPromoData() {
    const int n = PromoDataController::Instance ? static_cast<int>(PromoDataController::Instance->playerData.PromoListList.size()) : 0;
    if (n == 0) {
        ShowImage(promoImage, false);
        return;
    }
    const auto& list = PromoDataController::Instance->playerData.PromoListList;
    // A bounded number of draws: with few unclicked entries left a run of draws can miss them.
    for (int i = 0; i < 4 * n; ++i) {
        promo = list[static_cast<std::size_t>(kh::Random::Range(0, n))];
        if (!promo->isPromoClicked) {
            ShowImage(promoImage, true);
            // Ids count from 1: game 3 shows picture 2, and an Id with no picture makes at()
            // throw.
            if (promoImage) promoImage->sprite = promoSpriteList.at(static_cast<std::size_t>(promo->Id - 1));
            return;
        }
    }
    ShowImage(promoImage, false);
}

bool PromotedGame::PromoteGame() {
    if (!promo) return false;
    auto& owner = *PromoDataController::Instance;
    for (auto& e : owner.playerData.PromoListList)
        if (e.Id == promo->Id) e.isPromoClicked = true;
    owner.Save();
    if (promo->gameLink) kh::Application::OpenURL(*promo->gameLink);
    // Drawn after the marking, so the game just pressed can't be offered again.
    refreshPromoData();
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("PromoClicked");
    return true;
}

}  // namespace promo
