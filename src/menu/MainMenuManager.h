#pragma once
// The menu scene's navigator: one of four menus at a time with a back stack, at most one of
// fourteen sub-menus over it, the hand-over flags a driving scene leaves, the gold, cash and
// rank labels, and the last step into a run (the garage's play button).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Script.h"
#include "platform/Ui.h"
#include "promo/PromoDataSerializeableScript.h"
#include "state/MConstants.h"

// The value is also the index of the menu's object in menusList.
enum class MenuNames : std::int32_t { MAIN_MENU = 0, MODE_SELCT_MENU = 1, ENVIORNMENT_SELECTION = 2, VEHICLE_MENU = 3 };

// The value is also the index of the sub-menu's object in subMenusList.
enum class SubMenuNames : std::int32_t {
    SETTING_MENU = 0,
    CAR_UNLOCK_POPUP = 1,
    CAR_UPGRADE_POPUP = 2,
    OUT_OF_CASH = 3,
    ENV_UNLOCK_POPUP = 4,
    LOADING = 5,
    CONGRATS_POPUP = 6,
    FREE_GOLD_POPUP = 7,
    LEVEL_UP = 8,
    LEVEL_UNLOCK_POPUP = 9,
    NO_VIDEO_POPUP = 10,
    VIEWING_AD = 11,
    PRIVACY_POLICY = 12,
    MORE_GAMES = 13,
};

class MainMenuManager : public kh::Script {
public:
    kh::Ref<kh::Text> PlayerGoldText;
    kh::Ref<kh::Text> PlayerCashText;
    kh::Ref<kh::Text> PlayerRankText;
    MenuNames currentMenuName = MenuNames::MAIN_MENU;
    MenuNames previousMenuName = MenuNames::MAIN_MENU;
    SubMenuNames currentSubMenu = SubMenuNames::SETTING_MENU;
    std::vector<kh::Ref<kh::GameObject>> menusList;
    std::vector<kh::Ref<kh::GameObject>> subMenusList;
    std::vector<MenuNames> menusStack;

    static inline kh::Ref<MainMenuManager> Instance;
    // Hand-over flags: false at program start, kept across scene changes.
    static inline bool isRankUp = false;
    static inline bool isGoToGrage = false;
    static inline bool isGoToMountain = false;
    static inline bool isGoToCampaign = false;
    static inline bool isModeScreen = false;

    kh::Ref<kh::GameObject> promoIcon;
    bool isSubMenuVisible = false;
    kh::Ref<kh::GameObject> exitMenu;
    // Templates of the app-run singletons: the profile owner and the ad placement policy.
    kh::Prefab PlayerData;
    kh::Prefab adsManager;
    // The main menu's promoted game: picture n − 1 belongs to the game with Id n.
    std::vector<std::string> promoSpriteList;
    kh::Ref<kh::Image> promoImage;

    void Awake() override;
    void OnEnable() override;

    void showMenu(MenuNames menu);
    void showSubMenu(SubMenuNames subMenu);
    void CloseSubMenu();
    void handleBackMenu();
    void RefreshData();
    void ToggleSound(bool isOn);
    void ChangeController(int index);
    void quitGame();
    void StartMenuDrive();
    void openGameModesMenu();
    void BackToStartMenu();
    void openSettings();
    void openCarUnlockPopup();
    void openCarUpGradePopup();

    // The main menu's secondary buttons (MainMenuLinks.cpp).
    void RateUs();
    void YoutubeSubscribe();
    void FB();
    void MoreGames();
    void PrivacyPolicyGame();
    void ShowLeaderBoard();
    void AdGold();
    void shareText();
    void refreshPromoData();
    void PromoteGame();
    void unlockAllLevels();
    void UnlockAll();

private:
    kh::GameObject& MenuObject(MenuNames menu) const;

    std::optional<PromoDataSerializeableScript> promo;
    int unlockCounter = 0;
    std::string subject = " Olvanta";
    std::string body = "Free Download Kravenholt from Google Play Store. " + MConstants::RATE_US;
};
