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
    std::string caption;  // what it says: its text, or the word of its icon
    std::string state;    // a toggle's "on" / "off", or the picture a button shows
    bool chosen = false;  // a choice showing its chosen picture (the stored control)
    bool enabled = true;  // false: the button ignores taps (a locked level)
    Ref<Button> button;
    Ref<Button> coveredBy;  // a widget lying over it takes the tap
    std::string coverCaption;
    std::vector<std::string> details;  // labels on it: a price, a hint
    Ref<Slider> slider;                // a slider: moved by a drag or keys, not pressed
    // What a player reads: "SOUND [on]", "TILT (chosen)", "LEVEL 3 (locked)".
    std::string Shown() const;
};

struct ScreenLevel {
    int level = 0;
    char state = ' ';  // '*' current, '+' completed, ' ' open, 'v' free by video, '#' locked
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
    std::string heading;  // the screen's own title, as the player reads it ("SETTINGS", "LEVEL COMPLETE!")
    std::string scene;
    std::string menu;     // the menu shown (menu scene only)
    std::string subMenu;  // the sub-menu open over it, if any
    bool exitDialog = false;
    std::string layer;  // in a driving scene: start panel, driving, pause menu, game over, loading
    std::vector<std::pair<std::string, std::string>> labels;  // by widget name (JSON, presses)
    std::vector<std::string> lines;                           // the labels as a player reads them, an icon's word first
    std::string topBar;                                       // gold, cash and rank of the menus
    std::vector<ScreenButton> buttons;                        // and sliders
    std::vector<ScreenLevel> levels;                          // the level list, when shown
    std::optional<ScreenGarage> garage;
    // Under an open pop-up: the menu it lies over and that menu's labels.
    std::string underMenu;
    std::string underHeading;
    std::vector<std::pair<std::string, std::string>> underLabels;
    std::vector<std::string> underLines;

    // The pressable button of that name (a covered one hands over to its cover), or none.
    const ScreenButton* Find(const std::string& name) const;
    std::string ButtonNames() const;
    // Where it is: "UIScene · MODE_SELCT_MENU · LOADING".
    std::string Title() const;
    // The same place as `o` (what Title() names), without building the text.
    bool SamePlace(const Screen& o) const;
    // Everything that is drawn; equal keys mean nothing visible changed.
    std::string Key() const;
    // The screen as a player reads it, with no widget name; `focus` marks one entry of
    // `buttons` (-1 none).
    std::string Draw(int focus) const;
    // One JSON object, with the profile's gold, cash, rank and unlocks.
    nlohmann::ordered_json ToJson() const;
};

// Reads the screen of the active scene (into `into`, reusing its room).
Screen ReadScreen();
void ReadScreen(Screen& into);

}  // namespace kh::app
