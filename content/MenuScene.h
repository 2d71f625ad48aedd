#pragma once
// The menu scene "UIScene": the navigator with its four menus and fourteen sub-menus, the
// mode, environment and level selection, the garage's play button, the loading screen and
// the exit dialog, from content/data/menu.json.
#include <string>
#include <vector>

#include "content/GarageScene.h"
#include "content/PromoScene.h"
#include "platform/Prefab.h"

namespace kh::content {

struct MenuDesign {
    struct Screen {
        std::string name;
        std::string title;
    };
    std::vector<Screen> menus;     // in MenuNames order
    std::vector<Screen> subMenus;  // in SubMenuNames order
    std::vector<std::string> modes;         // captions of mode numbers 1, 2, 3
    std::vector<std::string> environments;  // captions of environments 1, 2, 3
    std::string endlessModeInfo;
    std::string exitQuestion;
    // The templates the navigator creates the app-run singletons from.
    Prefab profileOwner;
    Prefab adsPolicy;
    GarageDesign garage;  // data/garage.json
    PromoDesign promo;    // data/promo.json
    // The test builds' unlock buttons (main menu and mode menu), from the "test_unlocks"
    // setting; off, the scene has none.
    bool testUnlocks = false;
};

// Reads and checks content/data/menu.json, garage.json, promo.json (and the profile defaults of the profile owner's
// template); throws DesignerDataError naming the field.
MenuDesign LoadMenuDesign();

// The design "UIScene" is built from: LoadMenuDesign's, on the first call, then kept.
const MenuDesign& MenuSceneDesign();
// Registers "UIScene" (called by RegisterScenes); its design is read when first needed.
void RegisterMenuScene();

// Builds the menu scene's objects (inside a scene load or a build).
void BuildMenuScene(const MenuDesign& design);

}  // namespace kh::content
