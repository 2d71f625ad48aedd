/*
 * Rebuilds the promo record from the designer defaults and saves it; without a PromoData holder it
 * throws before saving, leaving playerData empty.
 */
#include "promo/PromoDataController.h"

#include "promo/PromoData.h"

void PromoDataController::LoadSaveDeafultData() {
    playerData = PromoDataSrialized{};
    PromoData* holder = defaultPlayerDataObject->GetComponent<PromoData>();
    if (!holder) throw kh::MissingReferenceError("the default promo object has no PromoData");
    for (const PromoDataScript& p : holder->PromoListList)
        playerData.PromoListList.push_back({p.Id, p.gameLink, p.isPromoClicked});
    Save();
}
