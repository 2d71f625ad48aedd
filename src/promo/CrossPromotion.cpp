/*
 * Fills a panel with one randomly drawn game and sends the player to its store page. Enabling
 * removes the banner and draws the game, whose bundle id is kept for the install press; disabling
 * requests the banner again. Both leave the banner alone when isCustomNativePromo is set.
 */
#include "promo/CrossPromotion.h"

#include "ads/AdsManager.h"
#include "analytics/TaldoAnalysisManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "promo/PromoController.h"
#include "promo/StorePage.h"

void CrossPromotion::OnEnable() {
    if (AdsManager::instance && !isCustomNativePromo) AdsManager::instance->RemoveBanner();
    Setup();
}

void CrossPromotion::OnDisable() {
    if (AdsManager::instance && !isCustomNativePromo) AdsManager::instance->RequestBanner();
}

void CrossPromotion::Setup() {
    const auto& list = PromoController::instance->adsList;
    randomIndex = kh::Random::Range(0, static_cast<int>(list.size()));
    // With an empty list at() throws whatever index was drawn, before bundleID or a widget
    // changes.
    const AdsList& game = list.at(static_cast<std::size_t>(randomIndex));
    bundleID = game.BundleId;
    if (myIconImage) myIconImage->sprite = game.Icon;
    if (rectangleImage) rectangleImage->sprite = game.RectangleIcon;
    if (gameName) gameName->text = game.Name;
    if (punchLine) punchLine->text = game.PunchLine;
    if (rating) rating->text = game.Rating;
}

void CrossPromotion::OnInstallClick() {
    promo::OpenStorePage(bundleID);
    if (TaldoAnalysisManager::Instance) TaldoAnalysisManager::Instance->CustomeAdAnalysis("Cross_Promo_Click");
    OnClose();
}

void CrossPromotion::OnClose() {
    if (!isCustomNativePromo) kh::GameObject::Destroy(gameObject());
}
