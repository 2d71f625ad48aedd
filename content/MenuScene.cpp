/*
 * Reads the menu's texts and names from data/menu.json into a MenuDesign and turns that design
 * into the object tree of the menu scene. LoadMenuDesign gathers the design, MenuSceneDesign keeps
 * it, and the callback registered by RegisterMenuScene hands it to BuildMenuScene. BuildMenuScene
 * makes the navigator before the menus, because their button handlers capture a reference to it.
 * Menus and sub-menus are known by position: JSON order, enum order and the order of menusList and
 * subMenusList must agree. Sub-menus are built after the menus, since some of them need the
 * environment menu or the vehicle menu.
 */
#include "content/MenuScene.h"

#include <memory>

#include "content/AdObjects.h"
#include "content/CompletedMark.h"
#include "content/DesignerData.h"
#include "content/LiesOver.h"
#include "content/Owners.h"
#include "content/SceneParts.h"
#include "content/SceneSounds.h"
#include "content/ShowroomDisplay.h"
#include "content/UiLayout.h"
#include "menu/EnviornmentSelectionMenu.h"
#include "menu/EnvironmentLockController.h"
#include "menu/EnvironmentPopupManager.h"
#include "menu/LevelSelectionMenuManager.h"
#include "menu/LevelUIController.h"
#include "menu/Loaderanimationcontroller.h"
#include "menu/Loading.h"
#include "menu/LoadingFill.h"
#include "menu/MainMenuManager.h"
#include "menu/ModeSelectionMenu.h"
#include "menu/OnBack.h"
#include "platform/Animation.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "state/MConstants.h"

namespace kh::content {

namespace {

// BuildMenuScene reads menusList[0] to [3] without a range check; the length test in ReadScreens
// is what keeps those indices valid.
constexpr std::size_t kMenus = 4;
// Each position below this count is cast to a SubMenuNames value, so a new enum entry needs a new
// JSON entry and a higher count here.
constexpr std::size_t kSubMenus = 14;
constexpr float kCardGap = 24;  // between the level list's cards

// Only the length is compared with the enum. Two swapped entries would pass, and one menu's
// content would then be built under the other's name and title.
std::vector<MenuDesign::Screen> ReadScreens(const Field& root, const std::string& key, std::size_t count) {
    Field list = root.Array(key);
    if (list.Size() != count) root.Fail(key, "needs " + std::to_string(count) + " entries, in enum order");
    std::vector<MenuDesign::Screen> out;
    for (std::size_t i = 0; i < list.Size(); ++i) out.push_back({list[i].String("name"), list[i].String("title")});
    return out;
}

// Exactly three, because BuildModeMenu reads elements 0 to 2 and BuildEnvironmentMenu reads
// element id - 1 for ids 1 to 3.
std::vector<std::string> ReadCaptions(const Field& root, const std::string& key) {
    Field list = root.Array(key);
    if (list.Size() != 3) root.Fail(key, "needs three captions");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        // Reported on the list with the element's index as the key, so the error points at the bad
        // caption and not just at the list.
        if (!list[i].IsString()) list.Fail(std::to_string(i), "expected a string");
        out.push_back(list[i].Text());
    }
    return out;
}

// Back and home buttons of a menu.
void NavigationButtons(GameObject& menu, MainMenuManager& nav, bool home) {
    Captioned(menu, "BackButton", "BACK", [&nav] { nav.handleBackMenu(); });
    if (home) Captioned(menu, "HomeButton", "HOME", [&nav] { nav.BackToStartMenu(); });
}

// The handlers hold the navigator by reference. That works because the menus and the navigator
// hang under the same canvas.
void BuildMainMenu(GameObject& menu, MainMenuManager& nav, const MenuDesign& design) {
    Captioned(menu, "PlayButton", "PLAY", [&nav] { nav.StartMenuDrive(); });
    Captioned(menu, "SettingsButton", "SETTINGS", [&nav] { nav.openSettings(); });
    // Also creates the child named "CrossPromoPanel" that is looked up at the end of this
    // function; the two names must stay the same.
    BuildMainMenuLinks(menu, nav, design.promo);
    if (design.testUnlocks) {
        Captioned(menu, "UnlockAllLevelsButton", "TEST: ALL LEVELS AND TRUCKS", [&nav] { nav.unlockAllLevels(); });
        Captioned(menu, "UnlockAllButton", "TEST: UNLOCK ALL (51 TAPS)", [&nav] { nav.UnlockAll(); });
    }
    // Made after the promo panel and therefore a later sibling of it, which is why the panel has
    // to be moved to the end afterwards.
    NavigationButtons(menu, nav, false);
    // The hot-game panel is a pop-up over the whole menu.
    if (Transform* panel = menu.transform().Find("CrossPromoPanel")) panel->SetAsLastSibling();
}

// Mode numbers start at 1 and captions at 0: the button showing modes[1] calls SelectMode(2). The
// lock overlay is a button of its own, so a tap on it explains the lock and does not start mode 1.
void BuildModeMenu(GameObject& menu, MainMenuManager& nav, const MenuDesign& design) {
    auto& modes = menu.AddComponent<ModeSelectionMenu>();
    Button& free = Captioned(menu, "FreeDriveButton", design.modes[0], [&modes] { modes.SelectMode(1); });
    Captioned(menu, "LevelCampaignButton", design.modes[1], [&modes] { modes.SelectMode(2); });
    Captioned(menu, "MountainCampaignButton", design.modes[2], [&modes] { modes.SelectMode(3); });
    // Free drive is the endless mode: the overlay lies over its button until it is earned.
    Button& overlay = Captioned(menu, "EndlessLockOverlay", "LOCKED", [&modes] { modes.showEndlessLockInfo(); });
    overlay.gameObject().AddComponent<LiesOver>().below = &free.gameObject();
    modes.lockOverlay = &overlay.gameObject();
    // Created inactive. ModeSelectionMenu gets the pointer below, and the overlay and the OK
    // button reach the panel through that component's show and hide methods.
    auto& info = Child(menu, "EndlessModeInfo", false);
    Modal(info);
    Label(info, "InfoText", design.endlessModeInfo);
    Captioned(info, "CloseInfoButton", "OK", [&modes] { modes.hideEndlessLockInfo(); });
    modes.endlessModeInfo = &info;
    if (design.testUnlocks)
        Captioned(menu, "TestUnlockButton", "TEST: UNLOCK (51 TAPS)", [&modes] { modes.OnTestBuildUnlockClick(); });
    NavigationButtons(menu, nav, true);
    info.transform().SetAsLastSibling();  // over the menu's buttons
}

// Builds a horizontal strip of cards with ids 1 to MAX_LEVELS. The list component gets the
// navigator and the scroll view, and each card's controller gets pointers to its own button and
// markers.
void BuildLevelList(GameObject& menu, MainMenuManager& nav) {
    auto& listObj = Child(menu, "LevelList");
    auto& list = listObj.AddComponent<LevelSelectionMenuManager>();
    list.menuManger = &nav;
    auto& scroll = listObj.AddComponent<ScrollRect>();
    list.ScrollViewContant = &scroll;
    // The cards stand side by side on the list's content, which slides in the list's window.
    auto& content = Child(listObj, "Content");
    auto& contentRect = content.AddComponent<RectTransform>();
    scroll.content = &contentRect;
    const Vector2 card = UiLayout().levelCard;
    // Anchored to the window's left edge over its full height, with the pivot on the left, so a
    // wider content grows to the right. The height of 0 in sizeDelta means no difference from the
    // window's height.
    contentRect.anchorMin = {0, 0};
    contentRect.anchorMax = {0, 1};
    contentRect.pivot = {0, 0.5f};
    // One card and one gap per level, plus a closing gap. With cards 200 wide and 10 levels: (200
    // + 24) * 10 + 24 = 2264.
    contentRect.sizeDelta = {(card.x + kCardGap) * static_cast<float>(MConstants::MAX_LEVELS) + kCardGap, 0};
    for (int id = 1; id <= MConstants::MAX_LEVELS; ++id) {
        auto& obj = Child(content, "Level" + std::to_string(id));
        auto& cardRect = obj.AddComponent<RectTransform>();
        cardRect.anchorMin = cardRect.anchorMax = cardRect.pivot = {0, 0.5f};
        // The first card starts one gap in. With cards 200 wide, level 1 lies at x = 24 and level
        // 2 at 24 + 224 = 248.
        cardRect.anchoredPosition = {kCardGap + (card.x + kCardGap) * static_cast<float>(id - 1), 0};
        cardRect.sizeDelta = card;
        auto& level = obj.AddComponent<LevelUIController>();
        level.levelID = id;
        auto& button = obj.AddComponent<Button>();
        // level is a new reference in each pass of the loop, bound to a component and not to a
        // loop variable, so each handler keeps its own card.
        button.onClick.AddListener([&list, &level] { list.onLevelClick(level); });
        auto& number = obj.AddComponent<Text>();
        number.text = std::to_string(id);
        number.fontSize = card.y * 0.4f;
        level.levelButton = &button;
        // The card's markers: one picture each, the number over them.
        auto marker = [&obj, card](const char* name, const char* sprite, bool active, Vector2 at,
                                   float side) -> RectTransform& {
            auto& m = Child(obj, name, active);
            m.AddComponent<Image>().sprite = sprite;
            auto& rt = m.AddComponent<RectTransform>();
            // One point serves as both anchors and as the pivot, so a marker given {1, 0} lies
            // with that corner exactly on the same corner of the card.
            rt.anchorMin = rt.anchorMax = rt.pivot = at;
            // Both sides come from the card's height, which keeps the marker square whatever the
            // card's width.
            rt.sizeDelta = {card.y * side, card.y * side};
            return rt;
        };
        // The current level's card is framed; a level already passed carries a star.
        auto& frame = marker("CurrentImage", "frame", false, {0.5f, 0.5f}, 0);
        // The marker was made with side 0. Anchors stretched over the whole card turn that zero
        // difference into a frame exactly as large as the card.
        frame.anchorMin = {0, 0};
        frame.anchorMax = {1, 1};
        level.currentImage = &frame.gameObject();
        // An open level's picture: a strip of road along the foot of the card.
        auto& strip = marker("LevelImage", "card_open", true, {0.5f, 1}, 0);
        strip.anchorMin = {0, 1};
        strip.anchorMax = {1, 1};
        // Moves the strip 14 inward from the edge it is anchored to. The width of -28 below makes
        // it 28 narrower than the card, and as the pivot is centred, 14 stay free at each side.
        strip.anchoredPosition = {0, -14};
        strip.sizeDelta = {-28, card.y * 0.26f};
        level.levelImg = &strip.gameObject();
        // The video and the lock share one corner and one size, so they would cover each other if
        // both were active. A card starts with the lock shown and the video hidden.
        level.freeLockedImage = &marker("VideoImage", "video", false, {1, 0}, 0.3f).gameObject();
        level.lockImage = &marker("LockImage", "lock", true, {1, 0}, 0.3f).gameObject();
        obj.AddComponent<CompletedMark>().mark = &marker("CompletedImage", "star", false, {0, 0}, 0.25f).gameObject();
        // Pushed in id order, so level n is element n - 1.
        list.levelsList.push_back(&level);
    }
}

// The environment buttons and the level list share this one menu; the list is a child of it and
// has no entry of its own in menusList. The handlers copy id, since the loop variable is gone when
// a button is pressed.
void BuildEnvironmentMenu(GameObject& menu, MainMenuManager& nav, const MenuDesign& design) {
    auto& environments = menu.AddComponent<EnviornmentSelectionMenu>();
    environments.menuManger = &nav;
    for (int id = 1; id <= 3; ++id) {
        Button& b = Captioned(menu, "Environment" + std::to_string(id), design.environments[static_cast<std::size_t>(id - 1)],
                              [&environments, id] { environments.SelectEnviornMent(id); });
        // The lock is a picture: the environment menu itself offers the purchase.
        auto& lock = b.gameObject().AddComponent<EnvironmentLockController>();
        lock.EnvironmentId = id;
        lock.lockOverLay = &Child(b.gameObject(), "LockOverlay");
        lock.priceText = &Label(b.gameObject(), "PriceText");
    }
    BuildLevelList(menu, nav);
    NavigationButtons(menu, nav, true);
}

void BuildVehicleMenu(GameObject& menu, MainMenuManager& nav, const MenuDesign& design) {
    BuildGarage(menu, nav, design.garage);
    NavigationButtons(menu, nav, true);
}

// Cases that return get no CLOSE button; those that break fall through to the shared one at the
// end. The default case passes the vehicle menu to the garage pop-ups, so menusList must be
// complete before this is called.
void BuildSubMenu(GameObject& sub, SubMenuNames which, MainMenuManager& nav, EnviornmentSelectionMenu& environments,
                  const MenuDesign& design) {
    switch (which) {
        case SubMenuNames::LOADING: {
            auto& loading = sub.AddComponent<Loading>();
            loading.CustomNativeAd = &Child(sub, "CustomNativeAd");
            BuildNativeSlotPromo(*loading.CustomNativeAd);
            auto& bar = Child(sub, "LoadingBar");
            auto& fill = bar.AddComponent<Image>();
            // The bar starts empty; LoadingFill below is given this same image to work on.
            fill.fillAmount = 0;
            bar.AddComponent<LoadingFill>().fillSprite = &fill;
            auto& anim = Child(sub, "LoaderAnimation");
            anim.AddComponent<Animator>();
            anim.AddComponent<Loaderanimationcontroller>().snow = &Child(anim, "Snow");
            return;
        }
        case SubMenuNames::VIEWING_AD: return;  // a cover only; it closes itself
        case SubMenuNames::ENV_UNLOCK_POPUP:
            sub.AddComponent<EnvironmentPopupManager>().requiredCoins = &Label(sub, "RequiredCoins");
            // The purchase runs on the environment menu's component, while the pop-up itself holds
            // just the price label.
            Captioned(sub, "BuyButton", "BUY", [&environments] { environments.UnlockEnviornment(); });
            break;
        case SubMenuNames::MORE_GAMES: BuildMoreGames(sub, design.promo); break;
        default: BuildGaragePopup(sub, which, nav, *nav.menusList.at(static_cast<std::size_t>(MenuNames::VEHICLE_MENU)), design.garage); break;
    }
    Captioned(sub, "CloseButton", "CLOSE", [&nav] { nav.CloseSubMenu(); });
}

}  // namespace

MenuDesign LoadMenuDesign() {
    DesignerFile file("data/menu.json");
    Field root = file.root();
    MenuDesign d;
    d.menus = ReadScreens(root, "menus", kMenus);
    d.subMenus = ReadScreens(root, "subMenus", kSubMenus);
    d.modes = ReadCaptions(root, "modes");
    d.environments = ReadCaptions(root, "environments");
    d.endlessModeInfo = root.String("endlessModeInfo");
    d.exitQuestion = root.String("exitQuestion");
    d.profileOwner = ProfileOwnerPrefab();
    d.adsPolicy = AdsManagerPrefab();
    // The count is taken from the profile defaults, so a truck added to player_defaults.json
    // reaches the garage loader without a change here.
    d.garage = LoadGarageDesign(FirstRunTruckCount());
    d.promo = LoadPromoDesign();
    // Exactly "on" enables the buttons; any other value, "ON" included, leaves them out.
    // MenuSceneDesign keeps the result, so a later change of the setting doesn't reach the scene.
    d.testUnlocks = Settings::Get("test_unlocks") == "on";
    return d;
}

void BuildMenuScene(const MenuDesign& design) {
    // Before any promo button of the scene becomes active.
    CreatePromoController(design.promo);
    auto& canvas = GameObject::Create("Canvas");
    auto& navObj = Child(canvas, "MainMenuManager");
    auto& nav = navObj.AddComponent<MainMenuManager>();
    nav.PlayerData = design.profileOwner;
    nav.adsManager = design.adsPolicy;

    auto& bar = Child(canvas, "TopBar");
    nav.PlayerGoldText = &Label(bar, "GoldText");
    nav.PlayerCashText = &Label(bar, "CashText");
    nav.PlayerRankText = &Label(bar, "RankText");

    auto& menus = Child(canvas, "Menus");
    for (const auto& m : design.menus) {
        // Created inactive, so a menu's buttons and components are wired up before it is first
        // shown.
        auto& menu = Child(menus, m.name, false);
        Label(menu, "Title", m.title);
        nav.menusList.push_back(&menu);
    }
    BuildMainMenu(*nav.menusList[0], nav, design);
    BuildModeMenu(*nav.menusList[1], nav, design);
    BuildEnvironmentMenu(*nav.menusList[2], nav, design);
    BuildVehicleMenu(*nav.menusList[3], nav, design);

    // Relies on BuildEnvironmentMenu having added this component to the third menu; the pointer is
    // used without a null test.
    auto& environments = *nav.menusList[2]->GetComponent<EnviornmentSelectionMenu>();
    auto& subs = Child(canvas, "SubMenus");
    for (std::size_t i = 0; i < design.subMenus.size(); ++i) {
        auto& sub = Child(subs, design.subMenus[i].name, false);
        const auto which = static_cast<SubMenuNames>(i);
        // The loading screen and the ad cover hide the menu; every other sub-menu is a pop-up over it.
        if (which == SubMenuNames::LOADING || which == SubMenuNames::VIEWING_AD)
            Cover(sub);
        else
            Modal(sub);
        Label(sub, "Title", design.subMenus[i].title);
        BuildSubMenu(sub, which, nav, environments, design);
        if (which != SubMenuNames::LOADING && which != SubMenuNames::VIEWING_AD) AddScreenSound(sub, "popup_chime");
        // Pushed in loop order, so the index in this list equals the SubMenuNames value.
        nav.subMenusList.push_back(&sub);
    }

    auto& exit = Child(canvas, "ExitMenu", false);
    Modal(exit);
    Label(exit, "Title", design.exitQuestion);
    Captioned(exit, "YesButton", "YES", [&nav] { nav.quitGame(); });
    Captioned(exit, "NoButton", "NO", [&exit] { exit.SetActive(false); });
    // On the quit question the hardware back key quits too.
    exit.AddComponent<OnBack>().back = &Child(exit, "BackHint");
    nav.exitMenu = &exit;
    AddScreenSound(exit, "popup_chime");
    // This and the next call take the whole canvas, so new buttons or panels belong above them.
    AddClicks(canvas);
    LayOutCanvas(canvas, 0);
    BuildMenuShowroom(*nav.menusList[3]);
}

// The static is initialised on the first call. If loading throws, it stays uninitialised and the
// next call reads the files again.
const MenuDesign& MenuSceneDesign() {
    static const MenuDesign design = LoadMenuDesign();
    return design;
}

void RegisterMenuScene() {
    // The design is fetched inside the callback, so registering the scene reads no file and can't
    // fail on bad data.
    SceneRegistry::Register(MConstants::MenuScene, [] { BuildMenuScene(MenuSceneDesign()); });
}

}  // namespace kh::content
