/*
 * Plays the menu scene by reading the screen, tapping a named button and running frames until the
 * picture is still again. Decisions rest on two sources: the screen says where the player is and
 * what can be tapped, and the live profile says what is owned and whether a tap had its effect.
 * Tap itself runs no frame, so a Settle or Frames call must follow before its result can be read.
 * Loops are bounded by a number of tries or by what the profile can still buy, and an unexpected
 * screen ends in an exception that names it.
 */
#include "report/Menus.h"

#include <fmt/core.h>

#include <stdexcept>

#include "menu/MainMenuManager.h"
#include "platform/Ui.h"
#include "state/PlayerDataController.h"

namespace kh::app::report {

namespace {

constexpr int kQuietFrames = 50;  // a second of game time
// At 50 frames a second this is 400 seconds of game time before Settle gives up.
constexpr int kMaxFrames = 20000;
// At 50 frames a second this is 1.6 s, just over the lock, so the next browse is not ignored.
constexpr int kBrowseLock = 80;  // the garage takes a browse every 1.5 s

PlayerDataSerializeable& Profile() { return PlayerDataController::Instance->playerData; }

// These screens can stand still for a long time while something is still under way, so stillness
// alone does not count as settled.
bool Covered(const Screen& s) { return s.subMenu == "VIEWING_AD" || s.subMenu == "LOADING"; }

}  // namespace

void Menus::Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

Screen Menus::Settle() {
    std::string key;
    int quiet = 0;
    for (int i = 0; i < kMaxFrames; ++i) {
        Screen s = ReadScreen();
        std::string now = s.Key();
        // Any change starts the count again; the screen must read the same 50 times in a row after
        // the reading that set the key.
        quiet = now == key ? quiet + 1 : 0;
        key = std::move(now);
        if (quiet >= kQuietFrames && !Covered(s)) return s;
        Step();
    }
    throw std::runtime_error("the screen never settled: " + ReadScreen().Title());
}

void Menus::Tap(const std::string& name) {
    const Screen s = ReadScreen();
    const ScreenButton* b = s.Find(name);
    if (!b || !b->button)
        throw std::runtime_error(
            fmt::format("no button \"{}\" on {} (its buttons: {})", name, s.Title(), s.ButtonNames()));
    // Presses what a finger would really hit when another widget lies over the button.
    Button* target = b->coveredBy ? b->coveredBy.get() : b->button.get();
    target->Press();
}

void Menus::AwaitMenu(const std::string& menu) {
    for (int i = 0; i < 20; ++i) {
        const Screen s = Settle();
        if (s.menu == menu && s.subMenu.empty()) return;
        if (!s.subMenu.empty()) {
            CloseSubMenu(s);
            continue;
        }
        // Another menu is not navigated away from here: it means that the tap before did not lead
        // where the caller expected.
        throw std::runtime_error(fmt::format("expected the menu {}, found {}", menu, s.Title()));
    }
    throw std::runtime_error("pop-ups kept coming over " + menu);
}

void Menus::CloseSubMenu(const Screen& s) {
    // The order matters: where a pop-up has both a claim and a close button, the reward is taken.
    for (const char* close : {"ClaimButton", "CloseButton", "BackButton"})
        if (s.Find(close)) {
            Tap(close);
            return;
        }
    throw std::runtime_error("no way to close " + s.Title());
}

void Menus::ToLevelList(GAME_MODES mode) {
    // Free drive loads the cargo of the level last chosen, so the way there always passes the
    // level campaign's list, which chooses its selection: the same after a resume as before.
    if (mode == GAME_MODES::FREE && !(ReadScreen().menu == "VEHICLE_MENU" && MConstants::CurrentGameMode == mode)) {
        // This inner call is for the level campaign, so it does not come through here again.
        ToLevelList(GAME_MODES::LEVEL);
        Tap("BackButton");
    }
    const char* target = mode == GAME_MODES::FREE ? "VEHICLE_MENU" : "ENVIORNMENT_SELECTION";
    // Each turn settles, looks where it is and takes one step, so no starting point has to be
    // known.
    for (int i = 0; i < 40; ++i) {
        const Screen s = Settle();
        if (!s.subMenu.empty()) {
            CloseSubMenu(s);
        } else if (s.exitDialog) {
            Tap("NoButton");
        } else if (s.menu == target && MConstants::CurrentGameMode == mode) {
            // The level list has the same menu name in both campaigns, so the mode must match too.
            // In the wrong mode the last branch goes back, towards the menu where the mode is
            // chosen.
            return;
        } else if (s.menu == "MAIN_MENU") {
            Tap("PlayButton");
        } else if (s.menu == "MODE_SELCT_MENU") {
            Tap(mode == GAME_MODES::LEVEL  ? "LevelCampaignButton"
                : mode == GAME_MODES::FREE ? "FreeDriveButton"
                                           : "MountainCampaignButton");
        } else {
            Tap("BackButton");
        }
    }
    throw std::runtime_error(fmt::format("the menus never reached {}", target));
}

bool Menus::UnlockByVideo(GAME_MODES mode, int level) {
    ToLevelList(mode);
    const Screen s = ReadScreen();
    bool offered = false;
    for (const ScreenLevel& l : s.levels) offered = offered || (l.level == level && l.state == 'v');
    if (!offered) return false;
    auto last = [mode] {
        return mode == GAME_MODES::MOUNTAIN_LEVELS ? Profile().LastUnlockedMountainLevel : Profile().LastUnlockedLevel;
    };
    Tap(fmt::format("Level{}", level));
    Settle();
    // The profile decides, not the screen: a video that brought no unlock gives false.
    return last() >= level;
}

void Menus::BrowseTo(int truck) {
    // Goes one truck per tap, by comparing ids: from truck 2 to truck 5 takes three taps on
    // NextButton.
    for (int i = 0; i < 10 && Profile().CurrentSelectedVehicle != truck; ++i) {
        Tap(Profile().CurrentSelectedVehicle < truck ? "NextButton" : "PreviousButton");
        Frames(kBrowseLock);
    }
    if (Profile().CurrentSelectedVehicle != truck)
        throw std::runtime_error(fmt::format("the garage never showed truck {}", truck));
}

void Menus::Shop(bool watchesVideos, std::vector<Purchase>& bought) {
    auto& p = Profile();
    auto buy = [&](const char* button, const char* popup, Purchase what) {
        // The balances are taken before the tap, and the record holds the change: gold going from
        // 5000 to 3800 is noted as -1200.
        const int gold = p.PlayerGold, cash = p.PlayerCash;
        Tap(button);
        const Screen s = Settle();
        if (s.subMenu != popup) throw std::runtime_error(fmt::format("{} opened {}, not {}", button, s.Title(), popup));
        Tap("ConfirmButton");
        AwaitMenu("VEHICLE_MENU");
        what.gold = p.PlayerGold - gold;
        what.cash = p.PlayerCash - cash;
        bought.push_back(what);
    };
    // The next truck, whenever the gold allows.
    for (;;) {
        // 0 stands for no locked truck left. Ids start at 1 and the truck with id n must be at
        // index n - 1 of CarsList.
        int next = 0;
        for (const PlayerCar& car : p.CarsList)
            if (car.isLocked) {
                next = car.ID;
                break;
            }
        if (!next || p.PlayerGold < p.CarsList[static_cast<std::size_t>(next - 1)].UnlockPrice) break;
        BrowseTo(next);
        buy("BuyButton", "CAR_UNLOCK_POPUP", {"truck", next, 0, 0, 0});
    }
    // The newest truck owned is the one driven, and upgraded while the cash allows.
    int newest = 1;
    for (const PlayerCar& car : p.CarsList)
        if (!car.isLocked) newest = car.ID;
    BrowseTo(newest);
    for (;;) {
        // Looked up afresh each round, because a purchase changes the level and the price of the
        // next upgrade.
        const PlayerCar& car = p.CarsList[static_cast<std::size_t>(newest - 1)];
        if (car.isFullyUpgraded || p.PlayerCash < car.UpgradePrice) break;
        buy("UpgradeButton", "CAR_UPGRADE_POPUP", {"upgrade", newest, car.UpgradeLevel + 1, 0, 0});
    }
    if (watchesVideos && ReadScreen().Find("FreeCoinsButton")) {
        // The coins come after both buying loops, so they can be spent at the next visit at the
        // earliest.
        const int gold = p.PlayerGold;
        Tap("FreeCoinsButton");
        AwaitMenu("VEHICLE_MENU");  // the video, then the congratulations pop-up's claim
        bought.push_back({"free coins", 0, 0, p.PlayerGold - gold, 0});
    }
}

}  // namespace kh::app::report
