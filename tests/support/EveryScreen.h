/*
 * Opens screens on a freshly built scene, one state at a time, and runs the callback while each is
 * showing. The menu walk and the driving walk are independent: each owns a rig that dies when the
 * function returns, so the callback must finish with a screen before it returns. Inside a walk the
 * order matters, because profile values, static game state and panels left active carry over from
 * one step to the next. Simple panels are switched on and off directly, while menus with a flow of
 * their own are driven through the game's methods.
 */
#pragma once
// Walks the game through every screen a player can meet and calls `at(name)` on each: the
// menu scene's menus, pop-ups and panels, and a driving scene's start panel, HUD, notices,
// pause menu, revive offer and results (won and lost) with their questions and covers.
#include <functional>
#include <string>

#include "garage/VehicleMenuManager.h"
#include "level/HudMenuManager.h"
#include "level/HudMessages.h"
#include "level/HudReadouts.h"
#include "level/TruckSpawnManager.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/OutOfCashMenu.h"
#include "menu/SteeringChoice.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "results/GameOverMenuManager.h"
#include "results/PauseMenuManager.h"
#include "results/ReviveMenuManager.h"
#include "support/SceneRig.h"

namespace kh::test {

using ScreenVisit = std::function<void(const std::string&)>;

// The panel ends up inactive whatever its state was before, so this suits only panels that are
// normally hidden.
inline void ShowFor(GameObject& panel, const std::string& name, const ScreenVisit& at) {
    panel.SetActive(true);
    at(name);
    panel.SetActive(false);
}

// A path that no longer matches the scene throws with both names, so the failing test says which
// child is gone.
inline GameObject& ChildAt(GameObject& parent, const std::string& path) {
    Transform* t = parent.transform().Find(path);
    if (!t) throw std::logic_error("no " + path + " under " + parent.name);
    return t->gameObject();
}

// With testUnlocks the walk ends after the main menu, which is reported under the same name as in
// the full walk; a caller that stores results by name has to keep the two runs apart.
inline void VisitMenuScreens(const ScreenVisit& at, bool testUnlocks = false) {
    MenuRig rig;
    rig.ads->rewardedReady = true;
    if (testUnlocks) rig.WithTestUnlocks();
    rig.Open();
    MainMenuManager& nav = rig.nav();
    auto menu = [&](MenuNames m) -> GameObject& { return *nav.menusList[static_cast<std::size_t>(m)]; };
    at("main menu");
    if (testUnlocks) return;
    ShowFor(ChildAt(menu(MenuNames::MAIN_MENU), "CrossPromoPanel"), "hot game panel", at);
    nav.exitMenu->SetActive(true);
    at("exit dialog");
    nav.exitMenu->SetActive(false);

    nav.showMenu(MenuNames::MODE_SELCT_MENU);
    at("mode menu");
    ShowFor(ChildAt(menu(MenuNames::MODE_SELCT_MENU), "EndlessModeInfo"), "free drive's lock notice", at);

    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    nav.showMenu(MenuNames::ENVIORNMENT_SELECTION);
    rig.engine.Step(0.02);
    at("level list");
    // The list is left and reopened after both values change, so the second visit opens with
    // progress at 20 instead of keeping the first visit's view.
    rig.profile().LastUnlockedLevel = rig.profile().currentSelectLevel = 20;
    nav.showMenu(MenuNames::MAIN_MENU);
    nav.showMenu(MenuNames::ENVIORNMENT_SELECTION);
    rig.engine.Step(0.02);
    at("level list at its end");

    nav.showMenu(MenuNames::VEHICLE_MENU);
    rig.engine.Step(0.02);
    at("garage, an owned truck");
    auto& garage = *menu(MenuNames::VEHICLE_MENU).GetComponent<VehicleMenuManager>();
    // The garage is already open when the profile is edited directly, so refreshContent has to
    // follow each edit before the visit.
    rig.profile().CurrentSelectedVehicle = 2;
    garage.refreshContent();
    at("garage, a locked truck");
    auto& car = rig.profile().CarsList[0];
    rig.profile().CurrentSelectedVehicle = 1;
    car.UpgradeLevel = 5;
    car.isFullyUpgraded = true;
    garage.refreshContent();
    at("garage, a fully upgraded truck");

    // Names are matched to subMenusList by position and the loop runs to that list's size, so a
    // menu added or moved there needs the same change here.
    static const char* const kSubMenus[] = {
        "settings",        "truck purchase",  "truck upgrade",   "out of cash", "environment purchase",
        "loading screen",  "congratulations", "free gold offer", "rank up",     "level unlock",
        "no video notice", "ad cover",        "privacy policy",  "more games"};
    for (std::size_t i = 0; i < nav.subMenusList.size(); ++i) {
        const auto which = static_cast<SubMenuNames>(i);
        // This static flag is set before the menu opens, and nothing here sets it back.
        if (which == SubMenuNames::OUT_OF_CASH) OutOfCashMenu::isCarBuy = true;
        nav.showSubMenu(which);
        at(kSubMenus[i]);
        // The wait panel is a child of the settings menu, so it is visited before that menu is
        // closed.
        if (which == SubMenuNames::SETTING_MENU)
            ShowFor(ChildAt(*nav.subMenusList[i], "QualityWait"), "settings, quality wait", at);
        nav.CloseSubMenu();
    }
}

// The HUD's labels with the longest words each can show.
inline std::vector<std::pair<Text*, std::string>> LongestHudWords(HudMenuManager& hud) {
    // The pairs hold raw pointers into the HUD and are valid only while it lives. Several share
    // one label, so each word must be visited before the next overwrites it.
    auto& messages = *hud.GetComponent<HudMessages>();
    auto& readouts = *hud.GetComponent<HudReadouts>();
    Text* message = messages.message.get();
    return {{message, HudMessages::CargoWord(true, 999, 99, true, 2)},
            {message, HudMessages::CargoWord(false, 999, 0, false, 0)},
            {message, HudMessages::ResetWord(99, 2, true)},
            {message, HudMessages::FinishWord(true)},
            {message, HudMessages::TimeWord(30, true)},
            {message, HudMessages::TimeWord(10, false)},
            {message, HudMessages::CheckpointWord(99, 99)},
            {message, HudMessages::CoinWord(990)},
            {readouts.loadText.get(), HudReadouts::LoadWord(0, 0, 0, true)},
            {readouts.loadText.get(), HudReadouts::LoadWord(99, 99, 99, false)},
            {readouts.resetsText.get(), HudReadouts::ResetsWord(0)},
            {readouts.resetsText.get(), HudReadouts::ResetsWord(2)},
            {readouts.speedText.get(), "999 KM/H"}};
}

inline void VisitDrivingScreens(const ScreenVisit& at) {
    SceneRig rig;
    rig.AddAds();
    rig.ads->rewardedReady = true;
    rig.LoadLevels({StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    HudMenuManager& hud = rig.hud();
    at("start panel");
    rig.PressStart();
    // Fifty steps of 0.02 make one second of game time before the first driving view.
    for (int i = 0; i < 50; ++i) rig.engine.Step(0.02);
    // Each steering the settings offer puts its own controls beside the pedals.
    for (int choice : {0, 1, 2}) {
        // The name is read back after the choice is applied, so the report follows the steering in
        // force and not the loop's number.
        ApplySteeringChoice(choice);
        rig.engine.Step(0.02);
        at(std::string("driving, steering by ") + MobileDrivingButtons::SteeringName());
    }
    // Later screens are visited with choice 0 instead of the loop's last one, 2.
    ApplySteeringChoice(0);
    rig.engine.Step(0.02);
    // All four notices stay on together through the word loop, so each word is seen in the most
    // crowded layout.
    for (GameObject* message :
         {hud.wrongWay.get(), hud.LapCompleteGo.get(), hud.CameraTutorial.get(), hud.pickProgress.get()})
        message->SetActive(true);
    // No engine step runs between setting a word and visiting it, so no HUD update can replace the
    // text. A label keeps its last word while the following labels are visited.
    for (auto& [label, word] : LongestHudWords(hud)) {
        label->text = word;
        at("driving with every message: \"" + word + "\"");
    }
    for (GameObject* message :
         {hud.wrongWay.get(), hud.LapCompleteGo.get(), hud.CameraTutorial.get(), hud.pickProgress.get()})
        message->SetActive(false);
    ShowFor(*hud.parkingProgress, "parking", at);
    hud.ShowResetMenu();
    at("reset menu");
    hud.resetMenu->SetActive(false);
    ShowFor(*hud.noCoinsPopup, "not enough gold", at);
    ShowFor(*hud.noVedioPopup, "no video", at);

    // The pause is undone through Resume, with a step after each call, so the game is running
    // again before it is ended below.
    TruckSpawnManager::instance->PauseGame();
    rig.engine.Step(0.02);
    at("pause menu");
    TruckSpawnManager::instance->PauseMenu->GetComponent<PauseMenuManager>()->Resume();
    rig.engine.Step(0.02);

    rig.profile().PlayerGold = 5000;  // the skip is offered
    // The result flag must be set before GameOver; a loss leads to the revive offer, and declining
    // that leads to the results.
    MConstants::isPlayerWin = false;
    hud.GameOver();
    for (int i = 0; i < 5; ++i) rig.engine.Step(0.02);
    at("revive offer");
    hud.reviveMenu->GetComponent<ReviveMenuManager>()->NoRevive();
    for (int i = 0; i < 60; ++i) rig.engine.Step(0.02);
    at("results, lost");
    auto& screen = *hud.gameOverMenu->GetComponent<GameOverMenuManager>();
    screen.skipButtonClick();
    at("skip question");
    screen.skipLevelNoClick();

    // The same scene serves for the win: the results menu is switched off, the flag changed and
    // the menu switched on again, then given 60 steps, or 1.2 seconds, to settle.
    hud.gameOverMenu->SetActive(false);
    MConstants::isPlayerWin = true;
    hud.gameOverMenu->SetActive(true);
    for (int i = 0; i < 60; ++i) rig.engine.Step(0.02);
    at("results, won");
    ShowFor(*screen.RateUsUI, "rate-us question", at);
    ShowFor(*hud.DoubleRewardspanel, "results, double reward paid", at);
    // The results content is hidden while the ad announcement shows, and restored so that the
    // covers below are seen over it.
    screen.GameOverMenu->SetActive(false);
    ShowFor(*screen.ViewAdvertisment, "results, ad announced", at);
    screen.GameOverMenu->SetActive(true);
    ShowFor(*hud.viewingAd, "ad cover", at);
    ShowFor(*hud.loading, "loading cover", at);
}

}  // namespace kh::test
