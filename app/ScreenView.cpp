/*
 * Turns the live UI objects of the active scene into a Screen snapshot, then renders that snapshot
 * as text or JSON. ReadScreen clears the snapshot and hands it to the menu or the driving reader,
 * which settles on one root panel and passes it to Collect. Collect gathers buttons before texts,
 * because a text lying on a button is attached to that button's entry. Where a modal pop-up is
 * open, OnlyTheModal then drops the buttons it blocks. The entries keep handles to live widgets,
 * so drawing still reads slider values and level components from the engine, and ToJson reads the
 * profile at the time of the call.
 */
#include "ScreenView.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <algorithm>
#include <cmath>

#include "content/LiesOver.h"
#include "content/UiLayout.h"
#include "garage/VehicleMenuManager.h"
#include "garage/VehicleMenuManagerOffRoad.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "menu/LevelUIController.h"
#include "menu/MainMenuManager.h"
#include "menu/SettingMenuManger.h"
#include "platform/SceneManager.h"
#include "promo/PromoButton.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

// The enum value is the index, so the table must stay in the order of MenuNames. A value past the
// end reads "?" instead of running off the array.
const char* MenuName(MenuNames m) {
    static const char* const names[] = {"MAIN_MENU", "MODE_SELCT_MENU", "ENVIORNMENT_SELECTION", "VEHICLE_MENU"};
    const auto i = static_cast<std::size_t>(m);
    return i < std::size(names) ? names[i] : "?";
}

// `i` is a position in MainMenuManager's subMenusList, so these names must keep that list's order:
// position 5 reads "LOADING". A panel added beyond the fourteen names reads "?".
const char* SubMenuName(std::size_t i) {
    static const char* const names[] = {
        "SETTING_MENU",   "CAR_UNLOCK_POPUP", "CAR_UPGRADE_POPUP", "OUT_OF_CASH", "ENV_UNLOCK_POPUP",
        "LOADING",        "CONGRATS_POPUP",   "FREE_GOLD_POPUP",   "LEVEL_UP",    "LEVEL_UNLOCK_POPUP",
        "NO_VIDEO_POPUP", "VIEWING_AD",       "PRIVACY_POLICY",    "MORE_GAMES"};
    return i < std::size(names) ? names[i] : "?";
}

// The handle is tested first because a panel may be unset or destroyed. Being active in the
// hierarchy also needs every parent to be active, so a panel switched on under a hidden one does
// not count.
bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// The word of the icon that a widget carries beside (or instead of) its text.
std::string IconWordOf(const GameObject& o) {
    Transform* icon = o.transform().Find(content::kIconChild);
    auto* image = icon ? icon->gameObject().GetComponent<Image>() : nullptr;
    return image ? content::IconWord(image->sprite) : "";
}

// The space goes in only between two non-empty parts: "gold" and "500" give "gold 500", while an
// empty icon word leaves plain "500".
std::string Joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " " + b; }

// How a label reads: its icon's word, then its text ("gold 500").
std::string LabelLine(const Text& t) { return t.text.empty() ? "" : Joined(IconWordOf(t.gameObject()), t.text); }

// The chosen pictures of the settings' control choices, if `root` is the settings panel.
std::vector<std::string> ChosenPictures(GameObject& root) {
    // Collect compares button pictures with these three sprites. Any other panel gives an empty
    // list, so no button there is marked chosen.
    auto* s = root.GetComponent<SettingMenuManger>();
    if (!s) return {};
    return {s->buttonsSprite[1], s->TiltSprite[1], s->SteeringSprite[1]};
}

// A null `part` holds nothing, so callers need not test it.
bool Within(const GameObject& o, const GameObject* part) { return part && o.transform().IsChildOf(part->transform()); }

// The button of the screen that `o` lies on, if any.
ScreenButton* ButtonAround(Screen& s, const GameObject& o) {
    // Searches only what Collect has already stored, and the first match wins. Slider entries have
    // no button and are passed over. The result points into s.buttons, so it must not be kept
    // across a push_back.
    for (auto& b : s.buttons)
        if (b.button && &b.button->gameObject() != &o && Within(o, &b.button->gameObject())) return &b;
    return nullptr;
}

// Labels (texts not on a button) and buttons under `root`, in scene order. `skip` holds
// parts drawn otherwise (the garage's stat rows and truck names).
void Collect(Screen& s, GameObject& root, const std::vector<const GameObject*>& skip = {}) {
    // Lying at any depth below a skipped part is enough, so naming a container leaves out
    // everything in it.
    auto skipped = [&skip](const GameObject& o) {
        return std::any_of(skip.begin(), skip.end(), [&o](const GameObject* part) { return Within(o, part); });
    };
    const auto chosen = ChosenPictures(root);
    for (auto* b : root.GetComponentsInChildren<Button>()) {
        // A disabled button component is left out of the screen altogether; one that is merely not
        // interactable stays in the list and is drawn as "(locked)".
        if (!b->enabled) continue;
        // A level button is recorded twice: as an entry in `levels` for the compact row, and as an
        // ordinary button below so that it can still be found and pressed.
        if (auto* level = b->GetComponent<LevelUIController>()) {
            // The order of the tests decides when several images are on: a lock hides the video
            // mark, and the video mark hides the current one. A missing image counts as off.
            char state = level->lockImage && level->lockImage->activeSelf()               ? '#'
                         : level->freeLockedImage && level->freeLockedImage->activeSelf() ? 'v'
                         : level->currentImage && level->currentImage->activeSelf()       ? '*'
                                                                                          : ' ';
            // Open levels below the mode's last unlocked one have been passed.
            if (state == ' ' && PlayerDataController::Instance) {
                const auto& p = PlayerDataController::Instance->playerData;
                // Each mode has its own progress counter; every mode other than LEVEL is measured
                // against the mountain one.
                const int last = MConstants::CurrentGameMode == GAME_MODES::LEVEL ? p.LastUnlockedLevel
                                                                                  : p.LastUnlockedMountainLevel;
                // With `last` at 5, an open level 4 becomes '+' and level 5 stays ' '. Levels
                // marked '#', 'v' or '*' never reach this test.
                if (level->levelID < last) state = '+';
            }
            s.levels.push_back({level->levelID, state});
        }
        ScreenButton sb;
        sb.name = b->gameObject().name;
        if (auto* caption = b->GetComponent<Text>()) sb.caption = caption->text;
        // The icon's word stands in only when the button has no text of its own. This comes before
        // the "LEVEL " prefix, which would otherwise make the caption non-empty.
        if (sb.caption.empty()) sb.caption = IconWordOf(b->gameObject());
        if (b->GetComponent<LevelUIController>()) sb.caption = "LEVEL " + sb.caption;
        // `state` serves two purposes: "on" or "off" for a toggle, a sprite name for a pictured
        // button. Shown and ToJson tell them apart by those two exact words, so they must not be
        // altered here alone.
        if (auto* toggle = b->GetComponent<Toggle>()) {
            sb.state = toggle->isOn() ? "on" : "off";
        } else if (auto* picture = b->GetComponent<Image>(); picture && !b->GetComponent<PromoButton>()) {
            sb.state = picture->sprite;  // a promo button's picture changes by itself: not a state
            sb.chosen = std::find(chosen.begin(), chosen.end(), picture->sprite) != chosen.end();
        }
        sb.enabled = b->interactable;
        sb.button = b;
        s.buttons.push_back(std::move(sb));
    }
    for (auto* t : root.GetComponentsInChildren<Text>()) {
        if (t->GetComponent<Button>()) continue;  // a caption
        // Labels deeper down carry their parent's name ("Environment2/PriceText").
        const GameObject& o = t->gameObject();
        const Transform* parent = o.transform().parent();
        const bool nested = parent && &parent->gameObject() != &root;
        // Labels are recorded before the skip test below, so JSON readers still get the texts that
        // the garage draws in its own way; only the drawn lines leave them out.
        s.labels.emplace_back(nested ? parent->gameObject().name + "/" + o.name : o.name, t->text);
        if (skipped(o)) continue;
        auto line = LabelLine(*t);
        if (o.name == "Title" && s.heading.empty()) {
            // Takes the bare text, without an icon's word. Once the heading is filled, a further
            // "Title" is treated like any other text.
            s.heading = t->text;
        } else if (line.empty()) {
        } else if (ScreenButton* on = ButtonAround(s, o)) {
            on->details.push_back(std::move(line));  // a price or hint on a button reads with it
        } else {
            s.lines.push_back(std::move(line));
        }
    }
    // A slider goes in twice: as a label giving value and range, such as "0.50 (slider 0.00 to
    // 1.00)", and as a `buttons` entry whose `button` handle stays empty. Code that walks the
    // buttons must therefore test that handle before using it.
    for (auto* slider : root.GetComponentsInChildren<Slider>()) {
        s.labels.emplace_back(
            slider->gameObject().name,
            fmt::format("{:.2f} (slider {:.2f} to {:.2f})", slider->value(), slider->minValue, slider->maxValue));
        ScreenButton sb;
        sb.name = slider->gameObject().name;
        sb.slider = slider;
        sb.enabled = slider->interactable;
        s.buttons.push_back(std::move(sb));
    }
    // A shown widget lying over a button takes its taps.
    for (auto* over : root.GetComponentsInChildren<content::LiesOver>())
        for (auto& sb : s.buttons)
            if (over->below && sb.button && &sb.button->gameObject() == over->below.get()) {
                // Null when the covering widget has no Button; the entry is then drawn without the
                // "(under ...)" note, even if a cover caption was found.
                sb.coveredBy = over->GetComponent<Button>();
                if (auto* t = over->GetComponent<Text>()) sb.coverCaption = t->text;
            }
}

// A pop-up open inside the screen (a question over the results, the quality wait over the
// settings) is modal: only its own buttons can be reached.
void OnlyTheModal(Screen& s, GameObject& root) {
    const GameObject* modal = nullptr;
    // The lambda receives itself as `self` because a lambda cannot call itself by name.
    auto walk = [&modal](const Transform& t, auto& self) -> void {
        for (const Transform* c : t.children()) {
            if (!c->gameObject().activeInHierarchy()) continue;
            // A direct child named "Dim" marks a pop-up. Parents are visited before children and
            // siblings in order, so a deeper or later pop-up replaces an earlier find and the last
            // one is the modal.
            if (c->Find("Dim")) modal = &c->gameObject();
            self(*c, self);
        }
    };
    walk(root.transform(), walk);
    if (!modal) return;
    // Only the buttons are trimmed; labels and lines from behind the pop-up stay. An entry with
    // neither a button nor a slider behind it is dropped as well.
    std::erase_if(s.buttons, [modal](const ScreenButton& b) {
        const Component* w = b.button ? static_cast<const Component*>(b.button.get()) : b.slider.get();
        return !w || !Within(w->gameObject(), modal);
    });
}

// The truck on show: the profile's selected truck, and the bars as the garage filled them.
std::optional<ScreenGarage> ReadGarage(GameObject& menu) {
    auto* full = menu.GetComponent<VehicleMenuManager>();
    auto* reduced = menu.GetComponent<VehicleMenuManagerOffRoad>();
    auto* owner = PlayerDataController::Instance.get();
    if ((!full && !reduced) || !owner) return std::nullopt;
    const auto& p = owner->playerData;
    // The selected vehicle counts from 1, so 3 means CarsList[2]. The check below rejects 0 and
    // anything past the list, and a negative number turns into a huge unsigned one that fails the
    // upper bound.
    const auto n = static_cast<std::size_t>(p.CurrentSelectedVehicle);
    if (n < 1 || n > p.CarsList.size()) return std::nullopt;
    const PlayerCar& car = p.CarsList[n - 1];
    ScreenGarage g;
    g.truck = p.CurrentSelectedVehicle;
    const auto& cars = full ? full->GarageCars : reduced->GarageCars;
    g.trucks = static_cast<int>(cars.size());
    // Each text overwrites the one before, so the last text under the truck's object becomes its
    // name. The garage list may be shorter than the profile's or hold an empty slot; the name is
    // then left empty.
    if (n <= cars.size() && cars[n - 1])
        for (auto* t : cars[n - 1]->GetComponentsInChildren<Text>(true)) g.name = t->text;
    g.locked = car.isLocked;
    g.fullyUpgraded = car.isFullyUpgraded;
    g.upgradeLevel = car.UpgradeLevel;
    if (full) {
        // The fills come from the images, not from value / max: images[1] shows the present level
        // and images[0] the level after an upgrade. A missing image leaves its fill at 0.
        auto bar = [&](const char* stat, float value, float max, const std::vector<Ref<Image>>& images) {
            ScreenGarage::Bar b{stat, value, max, 0, 0};
            if (images.size() > 1 && images[1]) b.now = images[1]->fillAmount;
            if (!images.empty() && images[0]) b.next = images[0]->fillAmount;
            g.bars.push_back(b);
        };
        bar("Speed", car.Speed, VehicleMenuManager::MAX_SPEED, full->SpeedBars);
        bar("Acceleration", car.Acceleration, VehicleMenuManager::MAX_ACC, full->AccBars);
        bar("Control", car.Control, VehicleMenuManager::MAX_CTRL, full->CtrlBars);
        bar("Nitro", car.N2O, VehicleMenuManager::MAX_N2O, full->N2oBars);
    }
    return g;
}

void ReadMenuScene(Screen& s, MainMenuManager& nav) {
    s.menu = MenuName(nav.currentMenuName);
    std::string bar;
    // These three labels belong to the scene rather than to a panel, so they are read here,
    // whatever menu or pop-up is open.
    for (auto* label : {nav.PlayerGoldText.get(), nav.PlayerCashText.get(), nav.PlayerRankText.get()})
        if (label) {
            s.labels.emplace_back(label->gameObject().name, label->text);
            if (auto line = LabelLine(*label); !line.empty()) bar += (bar.empty() ? "" : "   ") + line;
        }
    s.topBar = std::move(bar);
    GameObject* top = nullptr;
    // The first shown panel in list order wins, even if several are active.
    for (std::size_t i = 0; i < nav.subMenusList.size(); ++i)
        if (Shown(nav.subMenusList[i])) {
            s.subMenu = SubMenuName(i);
            top = nav.subMenusList[i].get();
            break;
        }
    // Checked after the sub menus so that the dialog becomes the panel read, while the name of a
    // sub menu open beneath it is kept.
    if (Shown(nav.exitMenu)) {
        s.exitDialog = true;
        top = nav.exitMenu.get();
    }
    // The menu number is checked against the list first; out of range gives no menu, and then only
    // a sub menu or the exit dialog can be read.
    GameObject* menu = static_cast<std::size_t>(nav.currentMenuName) < nav.menusList.size()
                           ? nav.menusList[static_cast<std::size_t>(nav.currentMenuName)].get()
                           : nullptr;
    std::vector<const GameObject*> skip;
    if (menu && menu->activeInHierarchy()) {
        s.garage = ReadGarage(*menu);
        // The garage draws its truck's name and stat bars itself.
        if (s.garage)
            for (const char* part : {"Stats", "Showroom"})
                if (Transform* t = menu->transform().Find(part)) skip.push_back(&t->gameObject());
        // A pop-up is drawn over its menu: the menu's labels show through, its buttons do not.
        if (top) {
            // Collected into a Screen of its own so that the menu's buttons and levels are thrown
            // away with it; only the heading, labels and lines are carried over.
            Screen under;
            Collect(under, *menu, skip);
            s.underMenu = MenuName(nav.currentMenuName);
            s.underHeading = under.heading;
            s.underLabels = std::move(under.labels);
            s.underLines = std::move(under.lines);
        }
    }
    if (!top) top = menu;
    if (top && top->activeInHierarchy()) {
        // The skip list names parts of the menu, so it applies only when the menu itself is the
        // panel read.
        Collect(s, *top, top == menu ? skip : std::vector<const GameObject*>{});
        OnlyTheModal(s, *top);
    }
}

// "LEVEL 3", "MOUNTAIN LEVEL 3" or "FREE DRIVE".
std::string RunName() {
    switch (MConstants::CurrentGameMode) {
        case GAME_MODES::FREE: return "FREE DRIVE";
        case GAME_MODES::MOUNTAIN_LEVELS: return fmt::format("MOUNTAIN LEVEL {}", MConstants::CurrentLevelNumber);
        // Leaves the switch for the shared return below, which also serves any mode value not
        // listed.
        case GAME_MODES::LEVEL: break;
    }
    return fmt::format("LEVEL {}", MConstants::CurrentLevelNumber);
}

void ReadDrivingScene(Screen& s) {
    auto* hud = HudMenuManager::instance.get();
    if (!hud) return;
    auto* spawner = TruckSpawnManager::instance.get();
    auto* ready = GameObject::FindObjectOfType<ReadyToGO>();
    // Several panels can be active at once, so the order of this chain is the precedence: loading
    // first, then game over, revive, pause and the start panel. Only the first match is collected.
    if (Shown(hud->loading)) {
        s.layer = "loading";
        Collect(s, *hud->loading);
    } else if (Shown(hud->gameOverMenu)) {
        s.layer = "game over";
        Collect(s, *hud->gameOverMenu);
        OnlyTheModal(s, *hud->gameOverMenu);
        // This text is appended after the modal trimming, directly from the panel's own object.
        if (Shown(hud->DoubleRewardspanel))
            if (auto* t = hud->DoubleRewardspanel->GetComponent<Text>()) s.lines.push_back(t->text);
    } else if (Shown(hud->reviveMenu)) {
        s.layer = "revive";
        Collect(s, *hud->reviveMenu);
    } else if (spawner && Shown(spawner->PauseMenu)) {
        s.layer = "pause menu";
        Collect(s, *spawner->PauseMenu);
    } else if (ready && Shown(ready->MissionInfo)) {
        s.layer = "start panel";
        Collect(s, *ready->MissionInfo);  // the mission text is the start button's caption
    } else {
        // Nothing is collected while driving, so the snapshot then holds no labels or buttons.
        s.layer = "driving";
    }
    // Applies to every layer, including "driving", whenever no "Title" text supplied a heading.
    if (s.heading.empty()) s.heading = RunName();
}

}  // namespace

Screen ReadScreen() {
    Screen s;
    ReadScreen(s);
    return s;
}

void ReadScreen(Screen& s) {
    // Assigned and cleared in place, every field of Screen: a driving frame's read keeps the
    // strings' and lists' room.
    s.heading.clear();
    // A field added to Screen needs a reset among these lines, or a reused Screen carries the old
    // value into the next read.
    s.scene = SceneManager::GetActiveScene().name;
    s.menu.clear();
    s.subMenu.clear();
    s.exitDialog = false;
    s.layer.clear();
    s.labels.clear();
    s.lines.clear();
    s.topBar.clear();
    s.buttons.clear();
    s.levels.clear();
    s.garage.reset();
    s.underMenu.clear();
    s.underHeading.clear();
    s.underLabels.clear();
    s.underLines.clear();
    if (s.scene == MConstants::MenuScene) {
        // Without a menu manager the snapshot holds the scene name and nothing else.
        if (auto* nav = MainMenuManager::Instance.get()) ReadMenuScene(s, *nav);
    } else {
        ReadDrivingScene(s);
    }
}

bool Screen::SamePlace(const Screen& o) const {
    // Compares only where the player is. Changed labels, gold or button states on the same panel
    // still count as the same place.
    return scene == o.scene && menu == o.menu && subMenu == o.subMenu && exitDialog == o.exitDialog && layer == o.layer;
}

const ScreenButton* Screen::Find(const std::string& name) const {
    // Takes the first exact match, so of several buttons sharing a name only the first can be
    // reached. The pointer is good until the Screen is read again.
    for (const auto& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

std::string Screen::ButtonNames() const {
    std::string out;
    for (const auto& b : buttons) out += (out.empty() ? "" : ", ") + b.name;
    return out.empty() ? "none" : out;
}

// Focus -1 matches no button index, so the key carries no ">" marker and does not change as the
// focus moves.
std::string Screen::Key() const { return Draw(-1); }

std::string Screen::Title() const {
    // Draw uses this as the heading when the panel has none. Empty parts are left out together
    // with their separator.
    std::string out = scene;
    if (!menu.empty()) out += " · " + menu;
    if (!subMenu.empty()) out += " · " + subMenu;
    if (exitDialog) out += " · exit dialog";
    if (!layer.empty()) out += " · " + layer;
    return out;
}

namespace {

std::string BarText(const ScreenGarage::Bar& b) {
    static constexpr int kWidth = 20;
    auto cells = [](float fill) {
        // Rounds to whole cells and clamps: a fill of 0.43 gives 8.6, so 9 cells, and a fill above
        // 1 stays at 20.
        return static_cast<std::size_t>(std::clamp(static_cast<int>(std::lround(fill * kWidth)), 0, kWidth));
    };
    // `upgraded` is never below `filled`, because the lengths are unsigned and a negative
    // difference would wrap into an enormous string. With fills 0.5 and 0.6 the bar is 10 '#', 2
    // '+' and 8 '.'.
    const std::size_t filled = cells(b.now), upgraded = std::max(filled, cells(b.next));
    // The last figure adds ten percent to the present value, so 50 is shown as 55.0 after an
    // upgrade; it is worked out here and not taken from the bar's fill.
    return fmt::format("  {:<13}[{}{}{}] {:.1f} of {:.0f}, {:.1f} after an upgrade\n", b.stat, std::string(filled, '#'),
                       std::string(upgraded - filled, '+'), std::string(kWidth - upgraded, '.'), b.value, b.max,
                       b.value + b.value * 10 / 100);
}

}  // namespace

std::string ScreenButton::Shown() const {
    if (slider) {
        static constexpr int kWidth = 20;
        const float span = slider->maxValue - slider->minValue;
        // A slider whose range is empty is drawn at the left end instead of dividing by zero. With
        // a range of 0 to 2 and a value of 0.5, t is 0.25 and the knob sits after 5 of 20 cells.
        const float t = span > 0 ? (slider->value() - slider->minValue) / span : 0;
        const int at = std::clamp(static_cast<int>(std::lround(t * kWidth)), 0, kWidth);
        return fmt::format("SENSITIVITY [{}|{}] {:.2f}", std::string(static_cast<std::size_t>(at), '='),
                           std::string(static_cast<std::size_t>(kWidth - at), '-'), slider->value());
    }
    std::string out = caption.empty() ? "?" : caption;
    for (const auto& d : details) out += " (" + d + ")";
    // A sprite name in `state` is not printed; for pictured buttons only the "(chosen)" mark below
    // shows.
    if (state == "on" || state == "off") out += " [" + state + "]";
    if (chosen) out += " (chosen)";
    if (!enabled) out += " (locked)";
    if (coveredBy) out += " (under " + (coverCaption.empty() ? std::string("a cover") : coverCaption) + ")";
    return out;
}

std::string Screen::Draw(int focus) const {
    std::string out = "=== " + (heading.empty() ? Title() : heading) + " ===\n";
    if (!topBar.empty()) out += "  " + topBar + "\n";
    if (!underMenu.empty()) {
        out += "  (over " + (underHeading.empty() ? underMenu : underHeading);
        // The first line follows the heading after ": ", later ones after "; ", giving "(over
        // HEADING: a; b)".
        for (std::size_t i = 0; i < underLines.size(); ++i) out += (i ? "; " : ": ") + underLines[i];
        out += ")\n";
    }
    if (garage) {
        // Locked is tested first, so a locked truck never shows its upgrade state.
        out += fmt::format("  truck on show: {} of {} \"{}\"{}\n", garage->truck, garage->trucks, garage->name,
                           garage->locked          ? " (locked)"
                           : garage->fullyUpgraded ? " (fully upgraded)"
                                                   : fmt::format(" (upgrade level {})", garage->upgradeLevel));
        // Under a pop-up the truck line stays but its bars are left out.
        if (underMenu.empty())
            for (const auto& b : garage->bars) out += BarText(b);
    }
    for (const auto& line : lines) out += "  " + line + "\n";
    if (!levels.empty()) {
        out += "  levels:";
        for (const auto& l : levels) out += fmt::format(" [{}{}]", l.level, l.state);
        out += "   (* current, + completed, v free by video, # locked)\n";
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        // Level buttons are already summed up in the row above, so only the focused one gets a
        // line. `i` still counts the hidden ones, so `focus` must be an index into the whole
        // `buttons` list.
        if (b.button && b.button->GetComponent<LevelUIController>() && static_cast<int>(i) != focus) continue;
        out += fmt::format("  {} {}\n", static_cast<int>(i) == focus ? ">" : " ", b.Shown());
    }
    return out;
}

nlohmann::ordered_json Screen::ToJson() const {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    // `menu` and `subMenu` are present as null when empty, whereas `layer` and `over` are left
    // out, so a reader must test for those keys.
    j["menu"] = menu.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(menu);
    j["subMenu"] = subMenu.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(subMenu);
    j["exitDialog"] = exitDialog;
    if (!layer.empty()) j["layer"] = layer;
    j["labels"] = nlohmann::ordered_json::object();
    // Names are the keys, so when two labels share a name the later text replaces the earlier one.
    for (const auto& [name, text] : labels) j["labels"][name] = text;
    if (!underMenu.empty()) j["over"] = underMenu;
    if (garage) {
        nlohmann::ordered_json g{{"truck", garage->truck},
                                 {"name", garage->name},
                                 {"locked", garage->locked},
                                 {"fullyUpgraded", garage->fullyUpgraded},
                                 {"upgradeLevel", garage->upgradeLevel}};
        // The "bars" key comes into being with the first bar; a garage that fills none has no such
        // key.
        for (const auto& b : garage->bars)
            g["bars"][b.stat] = {{"value", b.value}, {"now", b.now}, {"afterUpgrade", b.next}};
        j["garage"] = g;
    }
    j["buttons"] = nlohmann::ordered_json::array();
    // Sliders and level buttons are left out, but locked and covered buttons are listed too, so a
    // name here does not mean that the button can be pressed now.
    for (const auto& b : buttons)
        if (b.button && !b.button->GetComponent<LevelUIController>()) j["buttons"].push_back(b.name);
    // "toggles" exists only when the screen has at least one toggle, each stored as true or false.
    for (const auto& b : buttons)
        if (b.state == "on" || b.state == "off") j["toggles"][b.name] = b.state == "on";
    if (!levels.empty()) {
        j["levels"] = nlohmann::ordered_json::array();
        // A completed level is still "open" to scripts that read the state; "completed" says more.
        for (const auto& l : levels) {
            // Both ' ' and '+' end up as "open"; only '+' also gets the "completed" key.
            const char* state = l.state == '*'   ? "current"
                                : l.state == 'v' ? "video"
                                : l.state == '#' ? "locked"
                                                 : "open";
            nlohmann::ordered_json level{{"level", l.level}, {"state", state}};
            if (l.state == '+') level["completed"] = true;
            j["levels"].push_back(std::move(level));
        }
    }
    // Taken from the live profile and not from the snapshot, so it can be newer than the labels
    // above. Without a profile owner the key is missing.
    if (auto* owner = PlayerDataController::Instance.get()) {
        const auto& p = owner->playerData;
        nlohmann::ordered_json trucks = nlohmann::ordered_json::array(), environments = nlohmann::ordered_json::array();
        for (const auto& c : p.CarsList)
            if (!c.isLocked) trucks.push_back(c.ID);
        for (const auto& e : p.envioronmentList)
            if (!e.isLocked) environments.push_back(e.ID);
        j["profile"] = {{"gold", p.PlayerGold},
                        {"cash", p.PlayerCash},
                        {"rank", p.Rank},
                        {"unlocks",
                         {{"LastUnlockedLevel", p.LastUnlockedLevel},
                          {"currentSelectLevel", p.currentSelectLevel},
                          {"LastUnlockedMountainLevel", p.LastUnlockedMountainLevel},
                          {"currentSelectMountainLevel", p.currentSelectMountainLevel},
                          {"trucks", trucks},
                          {"environments", environments}}}};
    }
    return j;
}

}  // namespace kh::app
