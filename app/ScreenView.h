#pragma once
// What the player sees now, read from the live scene: the scene, the menu and any open
// sub-menu (or the layer of a driving scene), the labels, the buttons a tap can reach and
// the level list. The app command draws it as text, prints it as JSON and presses by name.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace kh::app {

struct ScreenButton {
    std::string name;
    std::string caption;
    std::string state;    // a toggle's "on" / "off", or the picture a button shows
    bool enabled = true;  // false: the button ignores taps (a locked level)
    Ref<Button> button;
    Ref<Button> coveredBy;  // a widget lying over it takes the tap
};

struct ScreenLevel {
    int level = 0;
    char state = ' ';  // '*' current, ' ' open, 'v' free by video, '#' locked
};

// The garage's truck on show and its four stat bars (none in the off-road garage).
struct ScreenGarage {
    int truck = 0;
    int trucks = 0;
    std::string name;
    bool locked = false;
    bool fullyUpgraded = false;
    int upgradeLevel = 0;
    struct Bar {
        std::string stat;
        float value = 0, max = 1;
        float now = 0, next = 0;  // fill amounts: the stat now and after one more upgrade
    };
    std::vector<Bar> bars;
};

struct Screen {
    std::string scene;
    std::string menu;     // the menu shown (menu scene only)
    std::string subMenu;  // the sub-menu open over it, if any
    bool exitDialog = false;
    std::string layer;    // in a driving scene: start panel, driving, pause menu, game over, loading
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<ScreenButton> buttons;
    std::vector<ScreenLevel> levels;  // the level list, when shown
    std::optional<ScreenGarage> garage;
    // Under an open pop-up: the menu it lies over and that menu's labels.
    std::string underMenu;
    std::vector<std::pair<std::string, std::string>> underLabels;

    // The pressable button of that name (a covered one hands over to its cover), or none.
    const ScreenButton* Find(const std::string& name) const;
    std::string ButtonNames() const;
    // Where it is: "UIScene · MODE_SELCT_MENU · LOADING".
    std::string Title() const;
    // The same place as `o` (what Title() names), without building the text.
    bool SamePlace(const Screen& o) const;
    // Everything that is drawn; equal keys mean nothing visible changed.
    std::string Key() const;
    // The screen as text; `focus` marks one entry of `buttons` (-1 none).
    std::string Draw(int focus) const;
    // One JSON object, with the profile's gold, cash, rank and unlocks.
    nlohmann::ordered_json ToJson() const;
};

// Reads the screen of the active scene (into `into`, reusing its room).
Screen ReadScreen();
void ReadScreen(Screen& into);

}  // namespace kh::app
