/*
 * Runs the menu scene: it creates the shared owners, opens the first menu, and then switches menus
 * and sub-menus on request. showMenu pushes onto menusStack and handleBackMenu takes entries off,
 * while sub-menus stay outside the stack and are closed first. Static flags set before the scene
 * opens choose an extra menu or pop-up in OnEnable. Prices and choices come from the profile, so
 * its owner must exist before OnEnable runs.
 */
#include "menu/MainMenuManager.h"

#include <algorithm>
#include <string>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "menu/OutOfCashMenu.h"
#include "menu/SteeringChoice.h"
#include "platform/Application.h"
#include "platform/Audio.h"
#include "platform/SceneManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace {

PlayerDataSerializeable& Profile() { return PlayerDataController::Instance->playerData; }

template <class E>
std::size_t Index(E e) {
    return static_cast<std::size_t>(e);
}

void CreateFrom(const kh::Prefab& prefab) {
    kh::GameObject::Instantiate(prefab, kh::Vector3{}, kh::Quaternion{}).SetActive(true);
}

// CurrentSelectedVehicle counts from 1, so truck 1 is element 0; a number outside the list throws.
PlayerCar& SelectedTruck() {
    auto& p = Profile();
    return p.CarsList.at(static_cast<std::size_t>(p.CurrentSelectedVehicle) - 1);
}

}  // namespace

void MainMenuManager::Awake() {
    // The first opening of the menu scene creates the app-run singletons; later ones reuse them.
    if (!PlayerDataController::Instance) CreateFrom(PlayerData);
    if (!AdsManager::instance) CreateFrom(adsManager);
    Instance = this;
}

void MainMenuManager::OnEnable() {
    RefreshData();
    // Emptied before the main menu is pushed, so the back stack starts with that menu alone.
    menusStack = {};
    showMenu(MenuNames::MAIN_MENU);
    ToggleSound(Profile().isSoundOn);
    ChangeController(Profile().SelectedControl);
    // The environment menu goes on top of the main menu, so the back key leads there. Each flag is
    // cleared on use, or the next opening would jump again. If both mode flags are set, the
    // campaign wins; with neither, the mode stays.
    if (isGoToGrage) {
        isGoToGrage = false;
        if (isGoToCampaign)
            MConstants::CurrentGameMode = GAME_MODES::LEVEL;
        else if (isGoToMountain)
            MConstants::CurrentGameMode = GAME_MODES::MOUNTAIN_LEVELS;
        isGoToMountain = isGoToCampaign = false;
        showMenu(MenuNames::ENVIORNMENT_SELECTION);
    }
    if (isModeScreen) {
        isModeScreen = false;
        showMenu(MenuNames::MODE_SELCT_MENU);
    }
    // Comes after the menu switches, so the pop-up lies over whichever menu was chosen.
    if (isRankUp) {
        isRankUp = false;
        showSubMenu(SubMenuNames::LEVEL_UP);
    }
}

kh::GameObject& MainMenuManager::MenuObject(MenuNames menu) const { return *menusList.at(Index(menu)); }

void MainMenuManager::showMenu(MenuNames menu) {
    previousMenuName = currentMenuName;
    // Hiding comes before showing because both can be the same menu, as on the first opening with
    // MAIN_MENU; the reverse order would leave it hidden.
    MenuObject(currentMenuName).SetActive(false);
    MenuObject(menu).SetActive(true);
    menusStack.push_back(menu);
    currentMenuName = menu;
}

void MainMenuManager::showSubMenu(SubMenuNames subMenu) {
    for (auto& s : subMenusList) s->SetActive(false);
    isSubMenuVisible = true;
    currentSubMenu = subMenu;
    subMenusList.at(Index(subMenu))->SetActive(true);
}

void MainMenuManager::CloseSubMenu() {
    isSubMenuVisible = false;
    // Hiding this one is enough, since showSubMenu has already hidden the others.
    subMenusList.at(Index(currentSubMenu))->SetActive(false);
}

void MainMenuManager::handleBackMenu() {
    if (isSubMenuVisible) {
        CloseSubMenu();
        return;
    }
    if (menusStack.size() > 1) {
        // Both names are copied before the erase shifts the stack. From MAIN_MENU,
        // MODE_SELCT_MENU, VEHICLE_MENU, the garage is removed and the mode menu shown.
        const MenuNames top = menusStack.back();
        const MenuNames below = menusStack[menusStack.size() - 2];
        // The first entry equal to the top: a lower one when the home button pushed it twice.
        menusStack.erase(std::find(menusStack.begin(), menusStack.end(), top));
        currentMenuName = previousMenuName = below;
        MenuObject(top).SetActive(false);
        MenuObject(below).SetActive(true);
        return;
    }
    // With one menu left there is nothing to go back to, so the exit panel opens.
    exitMenu->SetActive(true);
}

void MainMenuManager::RefreshData() {
    const auto& p = Profile();
    PlayerGoldText->text = std::to_string(p.PlayerGold);
    // Cash pays the upgrades: the player sees it beside the gold.
    if (PlayerCashText) PlayerCashText->text = std::to_string(p.PlayerCash);
    PlayerRankText->text = std::to_string(p.Rank);
    if (p.isPromoClicked) promoIcon->SetActive(false);
}

void MainMenuManager::ToggleSound(bool isOn) {
    kh::AudioListener::SetVolume(isOn ? 1.0f : 0.0f);
    // Quality comes from the profile, not from isOn, so the one call in OnEnable restores both
    // settings.
    kh::QualitySettings::SetQualityLevel(Profile().isHighQuality ? 5 : 1);
}

void MainMenuManager::ChangeController(int index) { ApplySteeringChoice(index); }

void MainMenuManager::quitGame() { kh::Application::Quit(); }

void MainMenuManager::StartMenuDrive() {
    showMenu(MenuNames::MODE_SELCT_MENU);
    if (AnalyticsScript::instance) AnalyticsScript::instance->AddEvent("MainMenuPlay");
}

void MainMenuManager::openGameModesMenu() {
    if (SelectedTruck().isLocked) {
        openCarUnlockPopup();
        return;
    }
    // The garage's own split of the mountain levels, not the environment buttons' one.
    GAME_MODES mode = MConstants::CurrentGameMode;
    // Works on a copy: a mode other than the two level modes drives as FREE, while CurrentGameMode
    // keeps its value.
    if (mode != GAME_MODES::LEVEL && mode != GAME_MODES::MOUNTAIN_LEVELS) mode = GAME_MODES::FREE;
    const std::string scene = *DrivingSceneForMode(mode, MConstants::CurrentLevelNumber);
    Profile().CurrentEnvironment = EnvironmentNumberFor(mode);
    PlayerDataController::Instance->Save();
    Instance->showSubMenu(SubMenuNames::LOADING);
    kh::SceneManager::LoadSceneAsync(scene);
}

void MainMenuManager::BackToStartMenu() { showMenu(MenuNames::MAIN_MENU); }

void MainMenuManager::openSettings() { showSubMenu(SubMenuNames::SETTING_MENU); }

void MainMenuManager::openCarUnlockPopup() {
    // Gold equal to the price is enough: 500 gold opens the purchase of a truck costing 500.
    if (Profile().PlayerGold >= SelectedTruck().UnlockPrice) {
        showSubMenu(SubMenuNames::CAR_UNLOCK_POPUP);
    } else {
        // Set before the pop-up is shown, because its OnEnable reads the flag to choose the price.
        OutOfCashMenu::isCarBuy = true;
        showSubMenu(SubMenuNames::OUT_OF_CASH);
    }
}

void MainMenuManager::openCarUpGradePopup() {
    if (Profile().PlayerCash >= SelectedTruck().UpgradePrice) {
        showSubMenu(SubMenuNames::CAR_UPGRADE_POPUP);
    } else {
        OutOfCashMenu::isCarUpgrade = true;
        showSubMenu(SubMenuNames::OUT_OF_CASH);
    }
}
