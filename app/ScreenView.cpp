#include "ScreenView.h"

#include <fmt/core.h>

#include "content/LiesOver.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "level/TruckSpawnManager.h"
#include "menu/LevelUIController.h"
#include "menu/MainMenuManager.h"
#include "platform/SceneManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

const char* MenuName(MenuNames m) {
    static const char* const names[] = {"MAIN_MENU", "MODE_SELCT_MENU", "ENVIORNMENT_SELECTION", "VEHICLE_MENU"};
    const auto i = static_cast<std::size_t>(m);
    return i < std::size(names) ? names[i] : "?";
}

const char* SubMenuName(std::size_t i) {
    static const char* const names[] = {"SETTING_MENU",       "CAR_UNLOCK_POPUP", "CAR_UPGRADE_POPUP", "OUT_OF_CASH",
                                        "ENV_UNLOCK_POPUP",   "LOADING",          "CONGRATS_POPUP",    "FREE_GOLD_POPUP",
                                        "LEVEL_UP",           "LEVEL_UNLOCK_POPUP", "NO_VIDEO_POPUP",  "VIEWING_AD",
                                        "PRIVACY_POLICY",     "MORE_GAMES"};
    return i < std::size(names) ? names[i] : "?";
}

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// Labels (texts not on a button) and buttons under `root`, in scene order.
void Collect(Screen& s, GameObject& root) {
    for (auto* t : root.GetComponentsInChildren<Text>()) {
        if (t->GetComponent<Button>()) continue;  // a caption
        // Labels deeper down carry their parent's name ("Environment2/PriceText").
        const GameObject& o = t->gameObject();
        const Transform* parent = o.transform().parent();
        const bool nested = parent && &parent->gameObject() != &root;
        s.labels.emplace_back(nested ? parent->gameObject().name + "/" + o.name : o.name, t->text);
    }
    for (auto* b : root.GetComponentsInChildren<Button>()) {
        if (!b->enabled) continue;
        if (auto* level = b->GetComponent<LevelUIController>()) {
            char state = level->lockImage && level->lockImage->activeSelf() ? '#'
                         : level->freeLockedImage && level->freeLockedImage->activeSelf() ? 'v'
                         : level->currentImage && level->currentImage->activeSelf() ? '*'
                                                                                    : ' ';
            s.levels.push_back({level->levelID, state});
        }
        ScreenButton sb;
        sb.name = b->gameObject().name;
        if (auto* caption = b->GetComponent<Text>()) sb.caption = caption->text;
        sb.enabled = b->interactable;
        sb.button = b;
        s.buttons.push_back(std::move(sb));
    }
    // A shown widget lying over a button takes its taps.
    for (auto* over : root.GetComponentsInChildren<content::LiesOver>())
        for (auto& sb : s.buttons)
            if (over->below && &sb.button->gameObject() == over->below.get()) sb.coveredBy = over->GetComponent<Button>();
}

void ReadMenuScene(Screen& s, MainMenuManager& nav) {
    s.menu = MenuName(nav.currentMenuName);
    for (auto* label : {nav.PlayerGoldText.get(), nav.PlayerCashText.get(), nav.PlayerRankText.get()})
        if (label) s.labels.emplace_back(label->gameObject().name, label->text);
    GameObject* top = nullptr;
    for (std::size_t i = 0; i < nav.subMenusList.size(); ++i)
        if (Shown(nav.subMenusList[i])) {
            s.subMenu = SubMenuName(i);
            top = nav.subMenusList[i].get();
            break;
        }
    if (Shown(nav.exitMenu)) {
        s.exitDialog = true;
        top = nav.exitMenu.get();
    }
    if (!top && static_cast<std::size_t>(nav.currentMenuName) < nav.menusList.size())
        top = nav.menusList[static_cast<std::size_t>(nav.currentMenuName)].get();
    if (top && top->activeInHierarchy()) Collect(s, *top);
}

void ReadDrivingScene(Screen& s) {
    auto* hud = HudMenuManager::instance.get();
    if (!hud) return;
    auto* spawner = TruckSpawnManager::instance.get();
    auto* ready = GameObject::FindObjectOfType<ReadyToGO>();
    if (Shown(hud->loading)) {
        s.layer = "loading";
    } else if (Shown(hud->gameOverMenu)) {
        s.layer = "game over";
        if (hud->ReasonToFail && !MConstants::isPlayerWin) s.labels.emplace_back("ReasonToFail", hud->ReasonToFail->text);
        Collect(s, *hud->gameOverMenu);
    } else if (Shown(hud->reviveMenu)) {
        s.layer = "revive";
        Collect(s, *hud->reviveMenu);
    } else if (spawner && Shown(spawner->PauseMenu)) {
        s.layer = "pause menu";
    } else if (ready && Shown(ready->MissionInfo)) {
        s.layer = "start panel";
        Collect(s, *ready->MissionInfo);  // the mission text is the start button's caption
    } else {
        s.layer = "driving";
    }
}

}  // namespace

Screen ReadScreen() {
    Screen s;
    s.scene = SceneManager::GetActiveScene().name;
    if (s.scene == MConstants::MenuScene) {
        if (auto* nav = MainMenuManager::Instance.get()) ReadMenuScene(s, *nav);
    } else {
        ReadDrivingScene(s);
    }
    return s;
}

const ScreenButton* Screen::Find(const std::string& name) const {
    for (const auto& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

std::string Screen::ButtonNames() const {
    std::string out;
    for (const auto& b : buttons) out += (out.empty() ? "" : ", ") + b.name;
    return out.empty() ? "none" : out;
}

std::string Screen::Key() const { return Draw(-1); }

std::string Screen::Title() const {
    std::string out = scene;
    if (!menu.empty()) out += " · " + menu;
    if (!subMenu.empty()) out += " · " + subMenu;
    if (exitDialog) out += " · exit dialog";
    if (!layer.empty()) out += " · " + layer;
    return out;
}

std::string Screen::Draw(int focus) const {
    std::string out = "=== " + Title() + " ===\n";
    for (const auto& [name, text] : labels)
        if (!text.empty()) out += fmt::format("  {}: {}\n", name, text);
    if (!levels.empty()) {
        out += "  levels:";
        for (const auto& l : levels) out += fmt::format(" [{}{}]", l.level, l.state);
        out += "   (* current, v free by video, # locked)\n";
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        if (b.button && b.button->GetComponent<LevelUIController>() && static_cast<int>(i) != focus) continue;
        out += fmt::format("  {} {}{}{}{}\n", static_cast<int>(i) == focus ? ">" : " ", b.name,
                           b.caption.empty() ? "" : " \"" + b.caption + "\"", b.enabled ? "" : " (locked)",
                           b.coveredBy ? " (under " + b.coveredBy->gameObject().name + ")" : "");
    }
    return out;
}

nlohmann::ordered_json Screen::ToJson() const {
    nlohmann::ordered_json j;
    j["scene"] = scene;
    j["menu"] = menu.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(menu);
    j["subMenu"] = subMenu.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(subMenu);
    j["exitDialog"] = exitDialog;
    if (!layer.empty()) j["layer"] = layer;
    j["labels"] = nlohmann::ordered_json::object();
    for (const auto& [name, text] : labels) j["labels"][name] = text;
    j["buttons"] = nlohmann::ordered_json::array();
    for (const auto& b : buttons)
        if (!b.button || !b.button->GetComponent<LevelUIController>()) j["buttons"].push_back(b.name);
    if (!levels.empty()) {
        j["levels"] = nlohmann::ordered_json::array();
        for (const auto& l : levels)
            j["levels"].push_back({{"level", l.level},
                                   {"state", l.state == '*' ? "current" : l.state == 'v' ? "video" : l.state == '#' ? "locked" : "open"}});
    }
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
