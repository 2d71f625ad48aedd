// Every screen laid out on a 16:9 and a 21:9 phone and a 4:3 tablet: each widget has its
// rectangle, the widgets a finger can reach lie on the screen and never on one another, every
// button says what it does, and no text is cut (set with the game's own font).
#include <gtest/gtest.h>

#include <fmt/core.h>
#include <filesystem>

#include "content/ContentDir.h"
#include "content/LevelData.h"
#include "content/LiesOver.h"
#include "content/UiLayout.h"
#include "level/ReadyToGO.h"
#include "menu/MissionStatementController.h"
#include "platform/text/FontMetrics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "support/EveryScreen.h"

namespace kh {
namespace {

struct Resolution {
    int width, height;
    const char* name;
};
constexpr Resolution kScreens[] = {{1920, 1080, "16:9"}, {2520, 1080, "21:9"}, {1440, 1080, "4:3"}};

bool IsWidget(const GameObject& o) {
    return o.GetComponent<Text>() || o.GetComponent<Image>() || o.GetComponent<Button>() || o.GetComponent<Toggle>() ||
           o.GetComponent<Slider>() || o.GetComponent<ScrollRect>();
}

// What a finger can press, hold or move (a backdrop takes touches but does nothing).
bool Interactive(const GameObject& o) {
    auto* b = o.GetComponent<Button>();
    return (b && b->enabled) || o.GetComponent<Toggle>() || o.GetComponent<Slider>() || o.GetComponent<ScrollRect>() ||
           o.GetComponent<DrivingControl>();
}

bool Related(const GameObject& a, const GameObject& b) {
    if (a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform())) return true;
    // An overlay that lies over a button on purpose (free drive's lock) is its cover.
    for (auto [over, under] : {std::pair{&a, &b}, std::pair{&b, &a}})
        if (auto* lies = over->GetComponent<content::LiesOver>(); lies && lies->below.get() == under) return true;
    return false;
}

std::string Name(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* t = o.transform().parent(); t && !t->gameObject().GetComponent<Canvas>(); t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Every widget shown stands on a canvas with a rectangle of its own.
void Unlaid(std::vector<std::string>& problems) {
    for (const auto& o : GameObject::All()) {
        if (!o->activeInHierarchy() || !IsWidget(*o)) continue;
        if (!o->GetComponentInParent<Canvas>())
            problems.push_back(Name(*o) + " is on no canvas");
        else if (!o->GetComponent<RectTransform>())
            problems.push_back(Name(*o) + " has no rectangle");
    }
}

bool HasCaption(const GameObject& o) {
    if (auto* t = o.GetComponent<Text>(); t && !t->text.empty()) return t->text != o.name;
    Transform* icon = o.transform().Find(content::kIconChild);
    auto* image = icon ? icon->gameObject().GetComponent<Image>() : nullptr;
    if (image && !content::IconWord(image->sprite).empty()) return true;
    // A driving control may be its own picture (the steering wheel).
    auto* own = o.GetComponent<Image>();
    return o.GetComponent<DrivingControl>() && own && !content::IconWord(own->sprite).empty();
}

// What is wrong with the screen as shown now, at each resolution.
std::vector<std::string> Check(const TextMetrics& font) {
    std::vector<std::string> problems;
    Unlaid(problems);
    for (const auto& res : kScreens) {
        LayoutCanvases(res.width, res.height);
        auto say = [&](const std::string& what) { problems.push_back(fmt::format("{}: {}", res.name, what)); };
        const auto order = DrawOrder();
        std::vector<RectTransform*> reachable;
        for (std::size_t i = 0; i < order.size(); ++i) {
            RectTransform& w = *order[i];
            if (!Interactive(w.gameObject())) continue;
            const Rect seen = w.visibleScreenRect();
            if (seen.empty()) continue;  // a card scrolled out of its list
            bool covered = false;
            for (std::size_t k = i + 1; k < order.size() && !covered; ++k) {
                const RectTransform& over = *order[k];
                covered = TakesTouches(over.gameObject()) && !over.transform().IsChildOf(w.transform()) &&
                          !Related(w.gameObject(), over.gameObject()) && seen.Inside(over.visibleScreenRect());
            }
            if (!covered) reachable.push_back(&w);
        }
        const Rect screen{0, 0, static_cast<float>(res.width), static_cast<float>(res.height)};
        for (std::size_t i = 0; i < reachable.size(); ++i) {
            const RectTransform& a = *reachable[i];
            // Within a scroll view only the list's window need be on the screen.
            const bool scrolled =
                a.clip.width < a.rect.width || !(a.clip == Rect{0, 0, screen.width / a.scale, screen.height / a.scale});
            if (!scrolled && !a.screenRect().Inside(screen)) say(Name(a.gameObject()) + " reaches off the screen");
            if ((a.gameObject().GetComponent<Button>() || a.gameObject().GetComponent<DrivingControl>()) &&
                !HasCaption(a.gameObject()))
                say(Name(a.gameObject()) + " has no caption or icon");
            for (std::size_t k = i + 1; k < reachable.size(); ++k) {
                const RectTransform& b = *reachable[k];
                if (!Related(a.gameObject(), b.gameObject()) && a.visibleScreenRect().Overlaps(b.visibleScreenRect()))
                    say(Name(a.gameObject()) + " overlaps " + Name(b.gameObject()));
            }
        }
        for (RectTransform* w : order) {
            auto* text = w->gameObject().GetComponent<Text>();
            if (!text || !text->enabled || text->text.empty() || w->visibleScreenRect().empty()) continue;
            const TextBlock b = SetText(font, *text);
            if (!b.fits)
                say(fmt::format("{}: \"{}\" is cut ({:.0f} x {:.0f} in {:.0f} x {:.0f})", Name(w->gameObject()),
                                text->text, b.width, b.height, w->rect.width - text->margins.left - text->margins.right,
                                w->rect.height - text->margins.top - text->margins.bottom));
        }
    }
    return problems;
}

const FontMetrics& Font() {
    static const FontMetrics font(content::UiLayout().font);
    return font;
}

void Expect(const std::string& screen) {
    const auto problems = Check(Font());
    std::string text;
    for (const auto& p : problems) text += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << screen << ":" << text;
}

bool HaveFont() { return std::filesystem::exists(content::UiLayout().font); }

TEST(ScreenLayout, EveryMenuScreenFitsEveryScreenShape) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::VisitMenuScreens(Expect);
    test::VisitMenuScreens(Expect, true);  // the test builds' unlock buttons too
}

TEST(ScreenLayout, EveryDrivingScreenFitsEveryScreenShape) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::VisitDrivingScreens(Expect);
}

// Each level's mission (and free drive's) is read whole, on the start panel and then as the
// HUD's line once the run is under way.
TEST(ScreenLayout, EveryMissionFitsTheStartPanelAndTheHud) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::SceneRig rig;
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    auto& statement = *GameObject::FindObjectOfType<MissionStatementController>();
    ASSERT_GE(statement.missionText.size(), 2u) << "the start panel and the HUD's line";
    std::vector<std::pair<std::string, std::string>> missions{
        {"free drive", MissionStatementController::kFreeDriveMission}};
    for (const char* file : {"data/offroad_levels.json", "data/snow_levels.json", "data/summer_levels.json"})
        for (const auto& level : content::LoadSceneDesign(file).levels)
            missions.emplace_back(std::string(file) + " level " + std::to_string(level.number), level.MissionInfo);
    EXPECT_GE(missions.size(), 41u);
    for (const char* where : {"start panel", "HUD"}) {
        for (const auto& [name, text] : missions) {
            for (auto& label : statement.missionText) label->text = text;
            Expect(name + " on the " + where);
        }
        rig.PressStart();
        rig.engine.Step(0.02);
    }
}

}  // namespace
}  // namespace kh
