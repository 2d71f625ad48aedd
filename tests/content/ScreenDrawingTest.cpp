// Every screen drawn by the canvas pass as the window draws it (a painter that records instead
// of GL), at 16:9, 21:9 and 4:3: the texts drawn are whole inside their widgets and never a
// widget's name, every picture shown has art, every pop-up's widgets stand on its panel, a win
// and a loss say which they are; and the widgets' states reach the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "content/SceneParts.h"
#include "content/UiLayout.h"
#include "garage/VehicleMenuManager.h"
#include "menu/MenuRig.h"
#include "menu/SteeringChoice.h"
#include "platform/Application.h"
#include "platform/render/CanvasPass.h"
#include "platform/text/FontMetrics.h"
#include "platform/ui/Pointer.h"
#include "support/EveryScreen.h"
#include "support/WidgetNames.h"

namespace kh {
namespace {

using render::DrawnWidget;

struct Shape {
    int width, height;
    const char* name;
};
constexpr Shape kShapes[] = {{1280, 720, "16:9"}, {1680, 720, "21:9"}, {960, 720, "4:3"}};

// Records nothing but whether a picture has art (the icons and pictures of ui.json).
class ArtOnly : public render::Painter {
public:
    ArtOnly() {
        for (const auto& [name, icon] : content::UiLayout().icons) art_.insert(name);
        for (const auto& [name, file] : content::UiLayout().pictures) art_.insert(name);
        art_.insert("minimap");  // the window draws the map there itself
    }
    void Plate(const Rect&, float, render::Rgba, render::Rgba) override {}
    void Outline(const Rect&, float, float, render::Rgba) override {}
    void Quad(const float (&)[4], const float (&)[4], render::Rgba) override {}
    void Disc(float, float, float, render::Rgba) override {}
    void Arc(float, float, float, float, float, float, render::Rgba) override {}
    bool Picture(std::string_view sprite, const Rect&, render::Rgba) override {
        return art_.contains(std::string(sprite));
    }
    void Glyphs(const render::TextRun&, float, float, render::Rgba) override {}
    void Clip(const Rect*) override {}

private:
    std::set<std::string> art_;
};

const FontMetrics& Font() {
    static const FontMetrics font(content::UiLayout().font);
    return font;
}

bool HaveFont() { return std::filesystem::exists(content::UiLayout().font); }

// The pop-up `o` stands in (the nearest object above it with a backdrop and a panel), or none.
const GameObject* PopupOf(const GameObject& o) {
    for (const Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->Find("Dim") && t->Find(content::kPanelChild)) return &t->gameObject();
    return nullptr;
}

// What is wrong with the screen as drawn now at one shape.
void Check(render::CanvasPass& pass, const Shape& shape, const std::string& where, std::vector<std::string>& problems) {
    ArtOnly painter;
    pass.Layout(shape.width, shape.height);
    pass.Draw(painter, 1, {});
    auto say = [&](const std::string& what) {
        problems.push_back(std::string(shape.name) + " " + where + ": " + what);
    };
    for (auto sprite : pass.missingPictures()) say("no art for the picture \"" + std::string(sprite) + "\"");
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    const auto names = test::WidgetNames();
    for (const auto& t : pass.texts()) {
        const std::string& s = t.text->text;
        if (!t.ink.Inside(t.box, 1)) say("\"" + s + "\" is drawn outside its widget");
        const bool inList = !(t.clip.Inside(screen, 1) && screen.Inside(t.clip, 1));
        if (!inList && !t.ink.Inside(screen, 1)) say("\"" + s + "\" is drawn off the screen");
        for (const auto& name : names)
            if (s.find(name) != std::string::npos) say("draws the widget name \"" + name + "\"");
    }
    // A pop-up's widgets stand on its panel (a pop-up inside it has a panel of its own).
    for (const DrawnWidget& panel : pass.widgets()) {
        if (panel.object->name != content::kPanelChild || !PopupOf(*panel.object)) continue;
        const GameObject* popup = &panel.object->transform().parent()->gameObject();
        for (const DrawnWidget& d : pass.widgets())
            if (d.object != panel.object && d.object->name != "Dim" && PopupOf(*d.object) == popup &&
                !d.visible.Inside(panel.rect, 1))
                say(d.object->name + " lies off its pop-up's panel");
    }
}

void ExpectDrawnWell(const std::string& where) {
    render::CanvasPass pass(Font());
    std::vector<std::string> problems;
    for (const auto& shape : kShapes) Check(pass, shape, where, problems);
    std::string text;
    for (const auto& p : problems) text += "\n  " + p;
    EXPECT_TRUE(problems.empty()) << text;
}

// The texts a player can see, at 16:9.
std::set<std::string> SeenTexts() {
    render::CanvasPass pass(Font());
    ArtOnly painter;
    pass.Layout(1280, 720);
    pass.Draw(painter, 1, {});
    std::set<std::string> seen;
    for (const auto& t : pass.texts())
        if (!t.hidden) seen.insert(t.text->text);
    return seen;
}

TEST(ScreenDrawing, EveryMenuScreenIsDrawnWholeWithArtAndNoWidgetName) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::VisitMenuScreens(ExpectDrawnWell);
    test::VisitMenuScreens(ExpectDrawnWell, true);
}

TEST(ScreenDrawing, EveryDrivingScreenIsDrawnWholeAndAWinOrALossSaysWhichItIs) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::VisitDrivingScreens([](const std::string& where) {
        ExpectDrawnWell(where);
        const auto seen = SeenTexts();
        if (where == "results, won") {
            EXPECT_TRUE(seen.contains("LEVEL COMPLETE!"));
            EXPECT_FALSE(seen.contains("LEVEL FAILED"));
        }
        if (where == "results, lost") {
            EXPECT_TRUE(seen.contains("LEVEL FAILED"));
            EXPECT_TRUE(seen.contains("CRASHED!")) << "the reason";
            EXPECT_FALSE(seen.contains("LEVEL COMPLETE!"));
        }
        if (where == "loading cover") {
            EXPECT_EQ(seen, std::set<std::string>{"LOADING..."}) << "the cover hides all beneath it";
        }
        for (const auto& s : seen) EXPECT_EQ(s.find("GAME OVER"), std::string::npos) << where;
    });
}

// Also keeps the plates drawn: where, and the colour of their top edge.
class Plates : public ArtOnly {
public:
    void Plate(const Rect& r, float, render::Rgba top, render::Rgba) override { drawn.emplace_back(r, top); }
    bool Picture(std::string_view sprite, const Rect& r, render::Rgba tint) override {
        pictures.emplace_back(sprite, r);
        return ArtOnly::Picture(sprite, r, tint);
    }
    // The plates drawn over the column of `r` (a widget's plate, its shadow, a switch's track).
    std::vector<std::pair<Rect, render::Rgba>> Over(const Rect& r) const {
        std::vector<std::pair<Rect, render::Rgba>> over;
        for (const auto& [at, top] : drawn)
            if (at.Inside(Rect{r.x, r.y - r.height, r.width, r.height * 3}, 1)) over.emplace_back(at, top);
        return over;
    }
    std::vector<std::pair<Rect, render::Rgba>> drawn;
    std::vector<std::pair<std::string, Rect>> pictures;
};

bool Grey(render::Rgba c) { return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 14; }

// A menu scene drawn at 16:9 after each change.
struct DrawnMenu {
    test::MenuRig rig;
    render::CanvasPass pass{Font()};
    Plates painter;

    DrawnMenu() {
        rig.ads->rewardedReady = true;
        rig.Open();
    }
    void Draw(const render::CanvasState& state = {}) {
        rig.engine.Step(0.02);
        pass.Layout(1280, 720);
        painter.drawn.clear();
        painter.pictures.clear();
        pass.Draw(painter, 1, state);
    }
    // The widget's own plate (the last one drawn at its width, from its left) and its top colour.
    std::pair<Rect, render::Rgba> Plate(const std::string& name) {
        const Rect r = Widget(name).rect;
        for (auto it = painter.drawn.rbegin(); it != painter.drawn.rend(); ++it)
            if (std::abs(it->first.x - r.x) < 1 && std::abs(it->first.width - r.width) < 1) return *it;
        throw std::logic_error(name + " has no plate");
    }
    render::Rgba PlateOf(const std::string& name) { return Plate(name).second; }
    const DrawnWidget& Widget(const std::string& name) {
        for (auto it = pass.widgets().rbegin(); it != pass.widgets().rend(); ++it)
            if (it->object->name == name && it->object->activeInHierarchy()) return *it;
        throw std::logic_error(name + " is not drawn");
    }
    // The pictures drawn on that widget's rectangle.
    std::set<std::string> PicturesOn(const std::string& name) {
        const Rect r = Widget(name).rect;
        std::set<std::string> on;
        for (const auto& [sprite, at] : painter.pictures)
            if (at.Inside(r, 1)) on.insert(sprite);
        return on;
    }
    bool Drawn(const std::string& card, const std::string& marker) {
        for (const auto& d : pass.widgets())
            if (d.object->name == marker && d.object->transform().parent()->gameObject().name == card) return true;
        return false;
    }
    std::vector<std::string> FocusOrder() {
        std::vector<std::string> names;
        for (std::size_t i : pass.focusOrder()) names.push_back(pass.widgets()[i].object->name);
        return names;
    }
};

TEST(ScreenDrawing, TheSettingsDrawTheirStatesAndTheSliderItsValueAndTheKeysReachOnlyThePopUp) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    DrawnMenu m;
    m.rig.nav().openSettings();
    m.Draw();
    EXPECT_TRUE(m.Widget("SoundToggle").on);
    EXPECT_TRUE(m.Widget("ButtonsControl").chosen);
    EXPECT_FALSE(m.Widget("TiltControl").chosen);
    // Rows from the top, each from the left; nothing of the main menu under the pop-up's backdrop.
    EXPECT_EQ(m.FocusOrder(),
              (std::vector<std::string>{"ButtonsControl", "TiltControl", "SteeringControl", "SoundToggle",
                                        "QualityToggle", "SensitivitySlider", "CloseButton"}));
    m.rig.Press("SoundToggle");
    m.rig.Press("TiltControl");
    auto& slider = m.rig.Get<Slider>("SensitivitySlider");
    float lastX = -1;
    for (float v : {slider.minValue, (slider.minValue + slider.maxValue) / 2, slider.maxValue}) {
        slider.SetValue(v);
        m.Draw();
        const DrawnWidget& s = m.Widget("SensitivitySlider");
        EXPECT_GT(s.grab.x, lastX) << "the handle follows the value";
        EXPECT_TRUE(s.visible.Contains(s.grab.x, s.grab.y)) << v;
        lastX = s.grab.x;
    }
    EXPECT_FALSE(m.Widget("SoundToggle").on);
    EXPECT_TRUE(m.Widget("TiltControl").chosen);
    EXPECT_FALSE(m.Widget("ButtonsControl").chosen);
}

TEST(ScreenDrawing, TheLevelCardsShowCurrentVideoLockedAndPassedLevels) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    DrawnMenu m;
    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    m.rig.nav().showMenu(MenuNames::ENVIORNMENT_SELECTION);
    m.Draw();
    EXPECT_TRUE(m.Drawn("Level1", "CurrentImage"));
    EXPECT_TRUE(m.Drawn("Level2", "VideoImage"));
    EXPECT_TRUE(m.Drawn("Level3", "LockImage"));
    EXPECT_TRUE(m.Widget("Level3").disabled);
    EXPECT_FALSE(m.Drawn("Level1", "CompletedImage"));
    // A card offered for a video and a locked one look apart.
    EXPECT_TRUE(m.PicturesOn("Level2").contains("video"));
    EXPECT_FALSE(m.PicturesOn("Level2").contains("lock"));
    EXPECT_TRUE(m.PicturesOn("Level3").contains("lock"));
    EXPECT_FALSE(m.PicturesOn("Level3").contains("video"));
    m.rig.profile().LastUnlockedLevel = 3;
    m.rig.profile().currentSelectLevel = 3;
    m.rig.nav().showMenu(MenuNames::MAIN_MENU);
    m.rig.nav().showMenu(MenuNames::ENVIORNMENT_SELECTION);
    m.Draw();
    for (const char* passed : {"Level1", "Level2"}) EXPECT_TRUE(m.Drawn(passed, "CompletedImage")) << passed;
    EXPECT_FALSE(m.Drawn("Level3", "CompletedImage"));
    EXPECT_TRUE(m.Drawn("Level3", "CurrentImage"));
    EXPECT_TRUE(m.Drawn("Level4", "VideoImage"));
}

// The keys go through the main menu's widgets by their place: the top row first, each row from the left.
TEST(ScreenDrawing, TheKeysGoThroughTheMainMenuRowByRow) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    DrawnMenu m;
    m.Draw();
    const auto order = m.FocusOrder();
    auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "BackButton");
    EXPECT_LT(at("PlayButton"), at("RateButton"));
    EXPECT_LT(at("RateButton"), at("YoutubeButton"));
    EXPECT_LT(at("ShareButton"), static_cast<std::ptrdiff_t>(order.size()));
    EXPECT_LT(at("MoreGamesButton"), at("PrivacyButton")) << "the link rows, upper first";
}

// A button's, a choice's, a switch's and a card's states each change the picture drawn.
TEST(ScreenDrawing, PressedDisabledChosenAndSwitchedWidgetsAreDrawnSo) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    DrawnMenu m;
    m.Draw();
    const auto [upAt, up] = m.Plate("PlayButton");
    m.Draw({nullptr, m.Widget("PlayButton").object});
    EXPECT_TRUE(m.Widget("PlayButton").pressed);
    const auto [downAt, down] = m.Plate("PlayButton");
    EXPECT_NE(down, up) << "a pressed button is darker";
    EXPECT_GT(downAt.y, upAt.y) << "and sits lower, on its shadow";

    m.rig.nav().openSettings();
    m.Draw();
    EXPECT_NE(m.PlateOf("ButtonsControl"), m.PlateOf("TiltControl")) << "the chosen control stands out";
    auto switchOn = [&](const char* toggle) {
        for (const auto& [at, top] : m.painter.Over(m.Widget(toggle).rect))
            if (top.g > 180 && top.r < 100) return true;
        return false;
    };
    EXPECT_TRUE(switchOn("SoundToggle"));
    EXPECT_FALSE(switchOn("QualityToggle"));

    MConstants::CurrentGameMode = GAME_MODES::LEVEL;
    m.rig.nav().showMenu(MenuNames::ENVIORNMENT_SELECTION);
    m.Draw();
    EXPECT_TRUE(Grey(m.PlateOf("Level3"))) << "a locked card is greyed";
    EXPECT_FALSE(Grey(m.PlateOf("Level1")));
}

// The settings open on what the profile stores: the control, the sound, the quality and the
// sensitivity.
TEST(ScreenDrawing, TheSettingsShowWhatTheProfileStores) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    DrawnMenu m;
    auto& p = m.rig.profile();
    p.isSoundOn = false;
    p.isHighQuality = true;
    p.SelectedControl = 2;
    p.SensivityValue = 1.8f;
    m.rig.nav().openSettings();
    m.Draw();
    EXPECT_FALSE(m.Widget("SoundToggle").on);
    EXPECT_TRUE(m.Widget("QualityToggle").on);
    EXPECT_TRUE(m.Widget("SteeringControl").chosen);
    for (const char* other : {"ButtonsControl", "TiltControl"}) EXPECT_FALSE(m.Widget(other).chosen) << other;
    const DrawnWidget& slider = m.Widget("SensitivitySlider");
    EXPECT_FLOAT_EQ(slider.value, 1.8f);
    EXPECT_GT(slider.grab.x, slider.rect.x + slider.rect.width * 0.8f) << "the handle near the top of its range";
}

// Fingers on the pedal and a steering button (not the widgets' pointer: a phone's second and third
// touches) have those drawn pressed, and only those.
TEST(ScreenDrawing, TheControlsFingersHoldAreDrawnPressed) {
    if (!HaveFont()) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    test::SceneRig rig;
    rig.LoadLevels({test::StraightLevel(1)}, GAME_MODES::LEVEL, 1);
    rig.PressStart();
    ApplySteeringChoice(0);
    rig.engine.Step(0.02);
    render::CanvasPass pass(Font());
    ArtOnly painter;
    pass.Layout(Screen::width(), Screen::height());
    auto centre = [](const char* path) {
        const auto* rt = HudMenuManager::instance->transform()
                             .Find(std::string("DrivingControls/") + path)
                             ->gameObject()
                             .GetComponent<RectTransform>();
        const Vector2 c = rt->screenRect().center();
        return Vector3{c.x, c.y, 0};
    };
    auto& touches = rig.engine.input().touches;
    touches.push_back({1, centre("Gas"), Vector3::zero(), Touch::Phase::Began});
    touches.push_back({2, centre("Buttons/Right"), Vector3::zero(), Touch::Phase::Began});
    rig.engine.Step(0.02);
    pass.Layout(Screen::width(), Screen::height());
    pass.Draw(painter, 1, {});
    auto pressed = [&](const char* name) {
        for (const auto& d : pass.widgets())
            if (d.object->name == name) return d.pressed;
        throw std::logic_error(std::string(name) + " is not drawn");
    };
    EXPECT_TRUE(pressed("Gas"));
    EXPECT_TRUE(pressed("Right"));
    EXPECT_FALSE(pressed("Brake"));
    EXPECT_FALSE(pressed("Left"));
}

}  // namespace
}  // namespace kh
