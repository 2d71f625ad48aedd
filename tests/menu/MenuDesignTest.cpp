// The built menu scene against its designer data, widget by widget: what the data files name
// (screens, captions, pictures, rectangles, icons) must stand where the data puts it. The
// expectations come from the game's own loaders, so a changed design changes them too.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/MenuScene.h"
#include "content/SceneParts.h"
#include "content/UiLayout.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/SettingMenuManger.h"
#include "platform/Application.h"

namespace kh::test {
namespace {

// The canvas is looked up anew on each call, so no pointer outlives a scene load. A missing canvas
// throws, which ends the test as a failure and leaves the other helpers a null only for paths
// below it.
GameObject& Canvas() {
    GameObject* c = GameObject::Find("Canvas");
    if (!c) throw std::logic_error("no menu canvas");
    return *c;
}

// Paths are relative to the canvas. Some callers pass a prefix ending in "/", such as `settings`,
// so Find has to resolve that form to the same object.
Transform* At(const std::string& path) { return Canvas().transform().Find(path); }

// A path that isn't there gives an empty list, so a comparison with the design's names fails
// instead of crashing.
std::vector<std::string> ChildNames(const std::string& path) {
    std::vector<std::string> out;
    if (Transform* t = At(path))
        for (Transform* c : t->children()) out.push_back(c->gameObject().name);
    return out;
}

// The names of `wanted` in the order they stand among `path`'s children (others left out).
std::vector<std::string> OrderOf(const std::string& path, const std::vector<std::string>& wanted) {
    // For children Title, B, A and wanted A, B the result is B, A. Comparing it with `wanted` thus
    // catches a wrong order, and also a missing name or one that stands twice.
    std::vector<std::string> out;
    for (const auto& n : ChildNames(path))
        if (std::find(wanted.begin(), wanted.end(), n) != wanted.end()) out.push_back(n);
    return out;
}

// A missing object or Text gives a marker holding the path, so the caller's comparison fails with
// a message that says where to look.
std::string TextAt(const std::string& path) {
    Transform* t = At(path);
    Text* text = t ? t->gameObject().GetComponent<Text>() : nullptr;
    return text ? text->text : "<no text at " + path + ">";
}

std::string SpriteAt(const std::string& path) {
    Transform* t = At(path);
    Image* image = t ? t->gameObject().GetComponent<Image>() : nullptr;
    return image ? image->sprite : "<no image at " + path + ">";
}

// Rectangles are compared through this text, which keeps six decimals: float noise below that is
// ignored and failures print readable numbers. A negative zero still prints its sign and so
// differs from zero.
std::string Str(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// The expected captions are gathered first and compared in one loop, so one wrong caption doesn't
// hide the others. Order, pictures and store links follow on the same open scene.
TEST(MenuDesign, EveryScreenCaptionAndPictureTheDataNamesStandsInItsDesignedPlaceAndOrder) {
    MenuRig rig;
    rig.Open();
    const content::MenuDesign& d = content::MenuSceneDesign();
    struct Want {
        std::string path, text;
    };
    std::vector<Want> texts;
    std::vector<std::string> menus, subs;
    for (const auto& m : d.menus) {
        menus.push_back(m.name);
        texts.push_back({"Menus/" + m.name + "/Title", m.title});
    }
    for (const auto& s : d.subMenus) {
        subs.push_back(s.name);
        texts.push_back({"SubMenus/" + s.name + "/Title", s.title});
    }
    // The screens stand in enum order: the navigator opens them by index.
    EXPECT_EQ(ChildNames("Menus"), menus);
    EXPECT_EQ(ChildNames("SubMenus"), subs);
    // The navigator's own lists are checked apart from the scene tree, since either could be in a
    // different order. `at` throws when a list is shorter than the design.
    for (std::size_t i = 0; i < menus.size(); ++i)
        EXPECT_EQ(rig.nav().menusList.at(i)->name, menus[i]) << "menusList[" << i << "]";
    for (std::size_t i = 0; i < subs.size(); ++i)
        EXPECT_EQ(rig.nav().subMenusList.at(i)->name, subs[i]) << "subMenusList[" << i << "]";

    // The mode, environment, garage and main screens are taken by fixed index 1, 2, 3 and 0 in the
    // design's list, so reordering that list means changing these indices too.
    const std::string modes = "Menus/" + d.menus[1].name + "/";
    const char* modeButtons[] = {"FreeDriveButton", "LevelCampaignButton", "MountainCampaignButton"};
    // Button names pair with `d.modes` by position, so both must keep the same order.
    for (std::size_t i = 0; i < 3; ++i) texts.push_back({modes + modeButtons[i], d.modes[i]});
    texts.push_back({modes + "EndlessModeInfo/InfoText", d.endlessModeInfo});
    // Widget names count from 1 and the data from 0: `environments[0]` is the caption of
    // Environment1. Trucks and games below are numbered the same way.
    for (std::size_t i = 0; i < 3; ++i)
        texts.push_back({"Menus/" + d.menus[2].name + "/Environment" + std::to_string(i + 1), d.environments[i]});
    // The exit question stands directly under the canvas, so the two name lists above don't cover
    // it.
    texts.push_back({"ExitMenu/Title", d.exitQuestion});

    const std::string garage = "Menus/" + d.menus[3].name + "/";
    for (std::size_t i = 0; i < d.garage.trucks.size(); ++i)
        texts.push_back({garage + "Showroom/Truck" + std::to_string(i + 1) + "/TruckName", d.garage.trucks[i].name});
    // The enum value is the index into the design's pop-ups, and `at` throws if the design has no
    // entry for it. The result ends in "/" so that widget names can be appended.
    const auto sub = [&d](SubMenuNames n) {
        return "SubMenus/" + d.subMenus.at(static_cast<std::size_t>(n)).name + "/";
    };
    const std::string settings = sub(SubMenuNames::SETTING_MENU);
    for (const auto& c : d.garage.controls) texts.push_back({settings + c.name, c.caption});
    texts.push_back({settings + "QualityWait/WaitText", d.garage.qualityWait});
    texts.push_back({settings + "QualityWait/HighQualityWarning", d.garage.highQualityWarning});
    texts.push_back({sub(SubMenuNames::NO_VIDEO_POPUP) + "Description", d.garage.noVideoText});
    texts.push_back({sub(SubMenuNames::PRIVACY_POLICY) + "PolicyText", d.garage.privacyPolicy});
    const std::string more = sub(SubMenuNames::MORE_GAMES);
    for (std::size_t i = 0; i < d.promo.crossPromotion.size(); ++i)
        texts.push_back({more + "MoreGame" + std::to_string(i + 1), d.promo.crossPromotion[i].Name});
    for (const auto& w : texts) EXPECT_EQ(TextAt(w.path), w.text) << w.path;

    // The buttons of a row stand in the designed order (what lies over what, and the reading order).
    std::vector<std::string> controls, games, trucks;
    for (const auto& c : d.garage.controls) controls.push_back(c.name);
    for (std::size_t i = 0; i < d.promo.crossPromotion.size(); ++i) games.push_back("MoreGame" + std::to_string(i + 1));
    for (std::size_t i = 0; i < d.garage.trucks.size(); ++i) trucks.push_back("Truck" + std::to_string(i + 1));
    // These parents hold other widgets too, such as the title or QualityWait, so only the relative
    // order of the named ones is compared.
    EXPECT_EQ(OrderOf(settings, controls), controls);
    EXPECT_EQ(OrderOf(more, games), games);
    EXPECT_EQ(OrderOf(garage + "Showroom", trucks), trucks);

    // Pictures: each control's chosen and not-chosen picture, each game's icon, the promoted game.
    auto& s = *At(settings)->gameObject().GetComponent<SettingMenuManger>();
    // Both arrays run parallel to `d.garage.controls`: buttons, tilt, steering. The loop is
    // bounded by the data, so a control added there needs an entry in each array.
    const std::array<std::string, 2>* sprites[] = {&s.buttonsSprite, &s.TiltSprite, &s.SteeringSprite};
    const Ref<Image>* images[] = {&s.buttons, &s.Tilt, &s.Steering};
    for (std::size_t i = 0; i < d.garage.controls.size(); ++i) {
        const auto& c = d.garage.controls[i];
        EXPECT_EQ(*sprites[i], c.pictures) << c.name;
        // This has to stop the test, because the next check dereferences the reference.
        ASSERT_TRUE(*images[i]) << c.name;
        // Addresses are compared, so the script must hold the very widget at that path and not
        // another one with an equal picture.
        EXPECT_EQ(&(*images[i])->gameObject(), &At(settings + c.name)->gameObject())
            << c.name << ": its picture is elsewhere";
    }
    for (std::size_t i = 0; i < d.promo.crossPromotion.size(); ++i)
        EXPECT_EQ(SpriteAt(more + "MoreGame" + std::to_string(i + 1)), d.promo.crossPromotion[i].Icon)
            << "MoreGame" << i + 1;
    // `front()` below needs at least one picture.
    ASSERT_FALSE(d.promo.promotedGamePictures.empty());
    EXPECT_EQ(SpriteAt("Menus/" + d.menus[0].name + "/PromoIcon"), d.promo.promotedGamePictures.front());

    // Each game's button opens that game's store page and no other.
    rig.nav().showSubMenu(SubMenuNames::MORE_GAMES);
    for (std::size_t i = 0; i < d.promo.crossPromotion.size(); ++i) {
        const std::string name = "MoreGame" + std::to_string(i + 1);
        // A reference to the application's growing list, so its size after the press shows what
        // that press added.
        auto& urls = rig.engine.app().openedUrls;
        const std::size_t before = urls.size();
        ASSERT_TRUE(At(more + name)->gameObject().GetComponent<Button>()->Press()) << name;
        // Exactly one address per press: with 2 opened before, there must be 3 after. Stopping
        // here also keeps `back()` from reading an older entry or an empty list.
        ASSERT_EQ(urls.size(), before + 1) << name;
        // Only the bundle id has to occur in the address; the rest of it is left open.
        EXPECT_NE(urls.back().find(d.promo.crossPromotion[i].BundleId), std::string::npos)
            << name << " opened " << urls.back();
    }
}

// The walk goes from the layout to the scene, so a built widget that the layout doesn't name is
// not checked for its rectangle here.
TEST(MenuDesign, EveryWidgetTheLayoutNamesKeepsItsRectangleIconAndPictureOnceTheMenuRuns) {
    MenuRig rig;
    rig.Open();
    int checked = 0;
    for (const auto& [path, w] : content::UiLayout().widgets) {
        // `rfind` with position 0 matches only at the start, so this skips layout entries that lie
        // outside the canvas.
        if (path.rfind("Canvas/", 0) != 0) continue;
        // "Canvas/" has 7 characters: "Canvas/Menus/X" becomes "Menus/X", the form that At
        // expects.
        Transform* t = At(path.substr(7));
        if (!t) {
            // Only a widget marked optional may be absent. Either way the loop moves on, since the
            // checks below need the object.
            EXPECT_TRUE(w.optional) << path << " is not built";
            continue;
        }
        ++checked;
        GameObject& o = t->gameObject();
        auto* rt = o.GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << path;
        EXPECT_EQ(Str(rt->anchorMin) + Str(rt->anchorMax) + Str(rt->pivot),
                  Str(w.anchorMin) + Str(w.anchorMax) + Str(w.pivot))
            << path << ": anchors and pivot";
        EXPECT_EQ(Str(rt->anchoredPosition), Str(w.position)) << path << ": position";
        EXPECT_EQ(Str(rt->sizeDelta), Str(w.size)) << path << ": size";
        // An empty name means the layout sets no icon, and then nothing is checked. The icon sits
        // on a child object, while `w.image` below is the widget's own picture.
        if (!w.icon.empty()) {
            Transform* icon = t->Find(content::kIconChild);
            Image* img = icon ? icon->gameObject().GetComponent<Image>() : nullptr;
            EXPECT_EQ(img ? img->sprite : "<none>", w.icon) << path << ": icon";
        }
        if (!w.image.empty()) {
            EXPECT_EQ(o.GetComponent<Image>() ? o.GetComponent<Image>()->sprite : "<none>", w.image)
                << path << ": picture";
        }
        Transform* parent = t->parent();
        // The pop-up plate is drawn first, under the pop-up's widgets.
        if (o.name == content::kPanelChild && parent) {
            const auto& sibs = parent->children();
            // The index counts from 0, so the plate may be first or second, which leaves room for
            // one sibling beneath it; index 2 fails.
            const auto at = std::find(sibs.begin(), sibs.end(), t) - sibs.begin();
            EXPECT_LE(at, 1) << path << ": the plate must lie under the pop-up's widgets";
        }
    }
    // Without this the test would pass when no layout path matched the scene.
    EXPECT_GT(checked, 0);
    // A pop-up inside a screen lies over every other widget of that screen, so nothing of the
    // screen shows through it or takes its taps.
    for (const std::string& screen : ChildNames("Menus")) {
        Transform* s = At("Menus/" + screen);
        for (Transform* c : s->children()) {
            // A pop-up inside a screen is recognised by a first child named "Dim". The count is
            // tested first because GetChild(0) needs a child.
            if (c->childCount() == 0 || c->GetChild(0).gameObject().name != "Dim") continue;
            EXPECT_EQ(c, s->children().back())
                << screen << "/" << c->gameObject().name << " lies under " << s->children().back()->gameObject().name;
        }
    }
    // Buttons side by side read differently: two with one caption leave the player guessing.
    std::vector<Transform*> parents{&Canvas().transform()};
    // A breadth-first walk: `parents` grows while it is read, so it is indexed, as a push may move
    // the storage and break iterators.
    for (std::size_t i = 0; i < parents.size(); ++i) {
        // The map is new for each parent, so the same caption may recur in different groups but
        // not among siblings.
        std::map<std::string, std::string> seen;
        for (Transform* c : parents[i]->children()) {
            parents.push_back(c);
            const GameObject& b = c->gameObject();
            const Text* text = b.GetComponent<Text>();
            if (!b.GetComponent<Button>() || !text || text->text.empty()) continue;
            EXPECT_NE(text->text, b.name) << "a widget name shown as a caption";
            // `emplace` keeps the first entry, so on a repeated caption `it` names the earlier
            // button for the message.
            auto [it, fresh] = seen.emplace(text->text, b.name);
            EXPECT_TRUE(fresh) << parents[i]->gameObject().name << ": " << b.name << " and " << it->second
                               << " both read \"" << text->text << "\"";
        }
    }  // the walk reached the menu's widgets at all
}

// Each button whose target is a screen of the design opens that screen, and each pop-up's
// CLOSE closes it.
TEST(MenuDesign, EachButtonOpensTheScreenItIsMadeForAndEveryCloseClosesItsPopup) {
    MenuRig rig;
    rig.Open();
    const content::MenuDesign& d = content::MenuSceneDesign();
    const auto subName = [&d](SubMenuNames n) { return d.subMenus.at(static_cast<std::size_t>(n)).name; };
    const auto menuName = [&d](MenuNames n) { return d.menus.at(static_cast<std::size_t>(n)).name; };
    // One press and the screen it must lead to. `isSub` picks which of the navigator's lists is
    // searched for the open screen.
    struct Case {
        MenuNames from;
        std::optional<SubMenuNames> fromSub;  // a pop-up open over `from` first
        std::string button;                   // under the pop-up, or else under the menu
        std::string opens;                    // the screen then up
        bool isSub;
    };
    const Case cases[] = {
        {MenuNames::MAIN_MENU, {}, "PlayButton", menuName(MenuNames::MODE_SELCT_MENU), false},
        {MenuNames::MAIN_MENU, {}, "SettingsButton", subName(SubMenuNames::SETTING_MENU), true},
        {MenuNames::MAIN_MENU, {}, "MoreGamesButton", subName(SubMenuNames::MORE_GAMES), true},
        {MenuNames::MAIN_MENU, {}, "PrivacyButton", subName(SubMenuNames::PRIVACY_POLICY), true},
        {MenuNames::MAIN_MENU, {}, "FreeGoldButton", subName(SubMenuNames::FREE_GOLD_POPUP), true},
        {MenuNames::MODE_SELCT_MENU, {}, "HomeButton", menuName(MenuNames::MAIN_MENU), false},
        {MenuNames::ENVIORNMENT_SELECTION, {}, "HomeButton", menuName(MenuNames::MAIN_MENU), false},
        {MenuNames::VEHICLE_MENU, {}, "HomeButton", menuName(MenuNames::MAIN_MENU), false},
        {MenuNames::MAIN_MENU, SubMenuNames::OUT_OF_CASH, "FreeGoldButton", subName(SubMenuNames::FREE_GOLD_POPUP),
         true},
    };
    for (const Case& c : cases) {
        // Each case sets its own starting screen, so it doesn't depend on where the previous press
        // led.
        rig.nav().showMenu(c.from);
        std::string base = "Menus/" + menuName(c.from) + "/";
        if (c.fromSub) {
            rig.nav().showSubMenu(*c.fromSub);
            // The pop-up's path replaces the menu's, so the OUT_OF_CASH case presses that pop-up's
            // own FreeGoldButton and not the main menu's button of the same name.
            base = "SubMenus/" + subName(*c.fromSub) + "/";
        }
        const std::string path = base + c.button;
        Transform* t = At(path);
        Button* b = t ? t->gameObject().GetComponent<Button>() : nullptr;
        ASSERT_NE(b, nullptr) << path;
        b->Press();
        // One frame runs before the result is read, for anything the press leaves to the next
        // update.
        rig.engine.Step(0.02);
        std::vector<std::string> up;
        for (const auto& o : c.isSub ? rig.nav().subMenusList : rig.nav().menusList)
            if (o->activeSelf()) up.push_back(o->name);
        // Every active screen of that kind is collected, so this fails if the target is closed and
        // also if another one stayed open beside it.
        EXPECT_EQ(up, std::vector<std::string>{c.opens}) << path;
        // A pop-up left open would carry over into the next case.
        if (rig.nav().isSubMenuVisible) rig.nav().CloseSubMenu();
    }
    // The loop below expects menu 0 alone to be shown after each close, so the main menu has to be
    // up first.
    rig.nav().showMenu(MenuNames::MAIN_MENU);
    for (const auto& s : d.subMenus) {
        Transform* close = At("SubMenus/" + s.name + "/CloseButton");
        if (!close) continue;  // the covers close themselves
        // The element's distance from the start of the array is its index, and so its enum value:
        // the third pop-up gives 2. This needs `s` to be a reference, not a copy.
        const auto which = static_cast<SubMenuNames>(&s - d.subMenus.data());
        rig.nav().showSubMenu(which);
        close->gameObject().GetComponent<Button>()->Press();
        // No frame runs after the press, so closing has to take effect at once.
        EXPECT_EQ(rig.OpenSubMenus(), std::vector<int>{}) << s.name << "'s close";
        EXPECT_EQ(rig.ShownMenus(), std::vector<int>{0}) << s.name << "'s close";
    }
}

}  // namespace
}  // namespace kh::test
