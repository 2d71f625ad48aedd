#pragma once
// The maker's other games in the menu scene: the cross-promotion list holder, the main
// menu's secondary buttons (links, share, promoted game, hidden unlocks), the promo buttons
// and panels and the more-games panel, from content/data/promo.json.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "promo/AdsList.h"

class MainMenuManager;

namespace kh::content {

struct PromoDesign {
    std::vector<std::string> promotedGamePictures;  // picture n − 1 for promoted game Id n
    std::vector<AdsList> crossPromotion;
};

// Reads and checks the file; throws DesignerDataError naming the field.
PromoDesign LoadPromoDesign();

// The PromoController that holds the list, once per app run (none when one exists).
void CreatePromoController(const PromoDesign& design);

void BuildMainMenuLinks(GameObject& menu, MainMenuManager& nav, const PromoDesign& design);
void BuildMoreGames(GameObject& sub, const PromoDesign& design);
// The game's own panel in the loading screen's native-ad slot.
void BuildNativeSlotPromo(GameObject& slot);

}  // namespace kh::content
