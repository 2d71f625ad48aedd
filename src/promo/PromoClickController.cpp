/*
 * Each call wraps the members in a temporary PromotedGame, whose references write the choice back
 * into promo.
 */
#include "promo/PromoClickController.h"

#include "promo/PromotedGame.h"

void PromoClickController::refreshPromoData() { promo::PromotedGame{promoSpriteList, promoImage, promo}.refreshPromoData(); }

void PromoClickController::PromoteGame() { promo::PromotedGame{promoSpriteList, promoImage, promo}.PromoteGame(); }
