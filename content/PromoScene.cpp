/*
 * Loads the promoted games from data/promo.json and builds the parts of the menu scene that
 * advertise them. CreatePromoController puts the game list into an object of its own, and the
 * Build functions add buttons and panels to menus made elsewhere. CrossPromoPanel is the shared
 * layout behind the main menu's pop-up and the loading screen's native slot.
 */
#include "content/PromoScene.h"

#include "content/DesignerData.h"
#include "content/SceneParts.h"
#include "effects/BlinkImage.h"
#include "menu/MainMenuManager.h"
#include "promo/CrossPromotion.h"
#include "promo/MoreGames.h"
#include "promo/PromoButton.h"
#include "promo/PromoController.h"

namespace kh::content {

namespace {

// Icon, wide picture, name, punch line, rating and install button of a cross-promotion panel.
CrossPromotion& CrossPromoPanel(GameObject& panel, bool nativeSlot) {
    // The component is added first and then given pointers to the widgets as they are made. There
    // is no close button here: BuildMainMenuLinks adds one to its pop-up, and the native slot has
    // none.
    auto& c = panel.AddComponent<CrossPromotion>();
    c.isCustomNativePromo = nativeSlot;
    c.myIconImage = &Child(panel, "Icon").AddComponent<Image>();
    c.rectangleImage = &Child(panel, "WidePicture").AddComponent<Image>();
    c.gameName = &Label(panel, "GameName");
    c.punchLine = &Label(panel, "PunchLine");
    c.rating = &Label(panel, "Rating");
    Captioned(panel, "InstallButton", "INSTALL", [&c] { c.OnInstallClick(); });
    return c;
}

}  // namespace

PromoDesign LoadPromoDesign() {
    DesignerFile file("data/promo.json");
    Field root = file.root();
    PromoDesign d;
    Field pics = root.Array("promotedGamePictures");
    for (std::size_t i = 0; i < pics.Size(); ++i) {
        if (!pics[i].IsString()) pics.Fail(std::to_string(i), "expected a string");
        d.promotedGamePictures.push_back(pics[i].Text());
    }
    Field games = root.Array("crossPromotion");
    if (games.Size() == 0) root.Fail("crossPromotion", "needs at least one game");
    for (std::size_t i = 0; i < games.Size(); ++i) {
        Field g = games[i];
        // Filled by position in the member order of AdsList. The wide picture is optional and
        // becomes an empty string; the other five must be present.
        AdsList a{g.String("Name"), g.String("Icon"), g.StringOr("RectangleIcon", ""), g.String("BundleId"), g.String("PunchLine"),
                  g.String("Rating")};
        // The id must have content as well as be present, because BuildMoreGames hands it to
        // oNMoreGames as the game to open.
        if (a.BundleId.empty()) g.Fail("BundleId", "must not be empty");
        d.crossPromotion.push_back(std::move(a));
    }
    return d;
}

void CreatePromoController(const PromoDesign& design) {
    // An existing controller keeps its list, and the design passed in is then ignored.
    if (PromoController::instance) return;
    auto& o = GameObject::Create("PromoController");
    o.AddComponent<PromoController>().adsList = design.crossPromotion;
}

void BuildMainMenuLinks(GameObject& menu, MainMenuManager& nav, const PromoDesign& design) {
    Captioned(menu, "RateButton", "RATE US", [&nav] { nav.RateUs(); });
    Captioned(menu, "YoutubeButton", "YOUTUBE", [&nav] { nav.YoutubeSubscribe(); });
    Captioned(menu, "FacebookButton", "FACEBOOK", [&nav] { nav.FB(); });
    Captioned(menu, "MoreGamesButton", "MORE GAMES", [&nav] { nav.MoreGames(); });
    Captioned(menu, "PrivacyButton", "PRIVACY POLICY", [&nav] { nav.PrivacyPolicyGame(); });
    Captioned(menu, "LeaderboardButton", "LEADERBOARD", [&nav] { nav.ShowLeaderBoard(); });
    Captioned(menu, "FreeGoldButton", "FREE GOLD", [&nav] { nav.AdGold(); });
    Captioned(menu, "ShareButton", "SHARE", [&nav] { nav.shareText(); });
    // The promoted game: the navigator's promo icon is its picture and button.
    Button& promoted = Captioned(menu, "PromoIcon", "NEW GAME", [&nav] { nav.PromoteGame(); });
    auto& picture = promoted.gameObject().AddComponent<Image>();
    // The picture list may be empty, as LoadPromoDesign sets no minimum for it, and front() on an
    // empty vector is undefined.
    picture.sprite = design.promotedGamePictures.empty() ? "" : design.promotedGamePictures.front();
    promoted.gameObject().AddComponent<BlinkImage>().flashingText = &picture;
    nav.promoIcon = &promoted.gameObject();
    nav.promoImage = &picture;
    nav.promoSpriteList = design.promotedGamePictures;
    auto& storeLink = Captioned(menu, "PromoButton", "TRY IT FREE", [] {}).gameObject();
    // The right side of an assignment is evaluated first, so the Image is on the object before
    // PromoButton is added.
    storeLink.AddComponent<PromoButton>().myIconImage = &storeLink.AddComponent<Image>();
    // A panel of one random game, opened by its button; installing or closing removes it.
    auto& panel = Child(menu, "CrossPromoPanel", false);
    Modal(panel);
    auto& cross = CrossPromoPanel(panel, false);
    // Holds a Ref and tests it on each press, because the panel can be gone while this button
    // remains; a press then does nothing. The panel's own X button can use a plain reference,
    // being a child of the panel.
    Captioned(menu, "HotGameButton", "HOT GAME", [panel = Ref<GameObject>(&panel)] {
        if (panel) panel->SetActive(true);
    });
    Captioned(panel, "ClosePromoButton", "X", [&cross] { cross.OnClose(); });
}

void BuildMoreGames(GameObject& sub, const PromoDesign& design) {
    sub.AddComponent<MoreGames>();
    auto& more = *sub.GetComponent<MoreGames>();
    for (std::size_t i = 0; i < design.crossPromotion.size(); ++i) {
        const AdsList& game = design.crossPromotion[i];
        // The bundle id is copied into the handler, so the button doesn't depend on the design
        // staying alive. Names count from 1: the first game's button is "MoreGame1".
        Button& b = Captioned(sub, "MoreGame" + std::to_string(i + 1), game.Name, [&more, id = game.BundleId] { more.oNMoreGames(id); });
        b.gameObject().AddComponent<Image>().sprite = game.Icon;
    }
}

// Passes true, which marks the panel as the native-slot kind in isCustomNativePromo; the main
// menu's pop-up passes false.
void BuildNativeSlotPromo(GameObject& slot) { CrossPromoPanel(slot, true); }

}  // namespace kh::content
