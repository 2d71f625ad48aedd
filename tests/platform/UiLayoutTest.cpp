// The user-interface layout: anchors and pivots in a parent, the canvas scaler, hit tests with
// a modal backdrop, a slider dragged, a scroll view's content, and text set with a font.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/text/FontMetrics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextLayout.h"

namespace kh {
namespace {

// Anchors are fractions of the parent's rectangle, with y upwards. The size is added to the span
// between the anchors, so it is the whole size where they coincide and a margin where they
// stretch. The position moves the pivot away from the anchor.
RectTransform& Place(GameObject& o, Vector2 aMin, Vector2 aMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

TEST(UiLayout, AnchorsPivotsAndTheScalerMatchingHeightPlaceWidgetsOnAnyScreen) {
    Engine engine;
    RectTransform *corner = nullptr, *stretched = nullptr, *nested = nullptr;
    Canvas* canvas = nullptr;
    engine.Build([&] {
        auto& root = GameObject::Create("Canvas");
        canvas = &root.AddComponent<Canvas>();
        auto& top = GameObject::Create("TopRight", &root.transform());
        // Sits in the lower right: its right edge is 20 in from the canvas edge and it is 200
        // wide, so x is the canvas width - 220, and y is 10.
        corner = &Place(top, {1, 0}, {1, 0}, {1, 0}, {-20, 10}, {200, 50});
        auto& bar = GameObject::Create("Bar", &root.transform());
        // Stretched across the top: the width is the canvas width - 40, and the pivot on the upper
        // edge puts the bottom at 1080 - 100 = 980.
        stretched = &Place(bar, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 100});
        // A plain object between passes its parent's rectangle on.
        auto& group = GameObject::Create("Group", &bar.transform());
        // Centred in the bar through the group, so its middle is at 980 + 100 / 2 = 1030.
        nested = &Place(GameObject::Create("Middle", &group.transform()), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {0, 0}, {10, 10});
    });
    // The scale is the screen height / 1080 and the canvas width is the screen width / scale:
    // 1024x768 gives 0.711 and 1440, the same canvas as 1440x1080.
    struct Case {
        int w, h;
        float scale, canvasWidth;
    } cases[] = {{1920, 1080, 1, 1920},
                 {2520, 1080, 1, 2520},
                 {1440, 1080, 1, 1440},
                 {1280, 720, 2.0f / 3, 1920},
                 {1024, 768, 768.0f / 1080, 1440}};
    for (const auto& c : cases) {
        // One canvas is laid out for screen after screen, so a result must not depend on the
        // layout before it.
        canvas->Layout(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_FLOAT_EQ(canvas->scaleFactor, c.scale);
        EXPECT_NEAR(canvas->rect.width, c.canvasWidth, 0.01);
        EXPECT_NEAR(corner->rect.x, c.canvasWidth - 220, 0.01);
        EXPECT_NEAR(corner->rect.y, 10, 0.01);
        EXPECT_NEAR(stretched->rect.width, c.canvasWidth - 40, 0.01);
        EXPECT_NEAR(stretched->rect.y, 980, 0.01);
        EXPECT_NEAR(nested->rect.center().x, c.canvasWidth / 2, 0.01);
        EXPECT_NEAR(nested->rect.center().y, 1030, 0.01);
        // screenRect is in pixels where rect is in canvas units, so the margin of 20 shrinks with
        // the scale: at 1280x720 the edge is at 1280 - 13.3.
        EXPECT_NEAR(corner->screenRect().xMax(), static_cast<float>(c.w) - 20 * c.scale, 0.01);
    }
    // Matching width instead: a 21:9 screen keeps the reference width and gets less height.
    canvas->matchWidthOrHeight = 0;
    canvas->Layout(2520, 1080);
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2520.0f / 1920);
}

// A canvas with a button in the middle, a slider at the lower left and a hidden popup over both.
// The listeners keep a pointer to the rig, so it must stay where it was built.
struct ModalRig {
    Engine engine;
    Canvas* canvas = nullptr;
    Button* under = nullptr;
    Button* ok = nullptr;
    Slider* slider = nullptr;
    GameObject* popup = nullptr;
    int underPresses = 0, okPresses = 0;
    ModalRig() {
        engine.Build([&] {
            auto& root = GameObject::Create("Canvas");
            canvas = &root.AddComponent<Canvas>();
            auto& b = GameObject::Create("Under", &root.transform());
            // Covers 810..1110 by 490..590, so the screen's centre is on it.
            Place(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
            under = &b.AddComponent<Button>();
            under->onClick.AddListener([this] { ++underPresses; });
            auto& s = GameObject::Create("Slider", &root.transform());
            Place(s, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40});
            slider = &s.AddComponent<Slider>();
            slider->minValue = 0.1f;
            slider->maxValue = 2.1f;
            // Created after the button and the slider, which puts it above them in the hit test;
            // within it, Ok likewise comes after Dim and lies over it.
            popup = &GameObject::Create("Popup", &root.transform());
            Place(*popup, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            auto& dim = GameObject::Create("Dim", &popup->transform());
            Place(dim, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // Makes the plain image take touches, so that it can stop a tap from reaching the
            // button beneath.
            dim.AddComponent<Image>().raycastTarget = true;
            auto& o = GameObject::Create("Ok", &popup->transform());
            // Hangs 50 below the top edge and covers 860..1060 by 950..1030.
            Place(o, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {200, 80});
            ok = &o.AddComponent<Button>();
            ok->onClick.AddListener([this] { ++okPresses; });
            popup->SetActive(false);
        });
        // The popup is hidden at this point and the tap test opens it without another layout, so
        // its rectangles have to be usable from this one.
        canvas->Layout(1920, 1080);
    }
};

TEST(UiHitTest, TheTopmostTouchTargetTakesTheTapAndAModalBackdropBlocksWhatLiesBeneath) {
    ModalRig r;
    Pointer finger;
    finger.Down(960, 540);
    // Lifting two pixels away still counts as a tap, since a finger is never quite still.
    finger.Up(962, 541);
    EXPECT_EQ(r.underPresses, 1);
    EXPECT_EQ(HitTest(10, 10), nullptr) << "nothing that takes touches there";

    r.popup->SetActive(true);
    EXPECT_EQ(HitTest(960, 540)->name, "Dim");
    finger.Down(960, 540);
    finger.Up(960, 540);
    EXPECT_EQ(r.underPresses, 1) << "the dimmed backdrop takes the tap";
    finger.Down(960, 1000);
    finger.Up(960, 1000);
    EXPECT_EQ(r.okPresses, 1);
    // A finger that slides off before it lifts, or drags, presses nothing.
    finger.Down(960, 1000);
    // Starts on Ok and lifts well outside it, with no Move in between.
    finger.Up(400, 540);
    finger.Down(960, 1000);
    // Still on Ok, but 30 pixels from the start makes it a drag. The finger then lifts only 2
    // pixels from where it went down, and that must not turn it back into a tap.
    finger.Move(990, 1000);
    finger.Up(962, 1000);
    EXPECT_EQ(r.okPresses, 1);
}

TEST(UiHitTest, ASliderFollowsTheFingerAcrossItsRectangleAndStopsAtItsEnds) {
    ModalRig r;
    Pointer finger;
    finger.Down(300, 120);  // half way along 100..500
    // The value is the minimum plus the fraction of the width times the span: 0.1 + 200 / 400 * 2
    // = 1.1. Touching down is enough to set it.
    EXPECT_NEAR(r.slider->value(), 1.1f, 1e-4);
    finger.Move(200, 400);  // the finger may leave the slider's height while it drags
    EXPECT_NEAR(r.slider->value(), 0.6f, 1e-4);
    finger.Move(-50, 120);
    EXPECT_FLOAT_EQ(r.slider->value(), 0.1f);
    // No Move leads here: lifting the finger sets the value from its own position, held at the
    // right end.
    finger.Up(900, 120);
    EXPECT_FLOAT_EQ(r.slider->value(), 2.1f);
    // At another resolution the same fraction of the slider gives the same value.
    r.canvas->Layout(1280, 720);
    // At scale 2/3 the slider spans 66.7..333.3 pixels, and 133.3 is a quarter of the way along:
    // 0.1 + 0.25 * 2 = 0.6. The value was 2.1 before, so it has to come from this touch.
    finger.Down(200 * 2.0f / 3, 80);
    finger.Up(200 * 2.0f / 3, 80);
    EXPECT_NEAR(r.slider->value(), 0.6f, 1e-4);
}

TEST(UiHitTest, AScrollViewCutsItsContentAndADragAcrossACardScrollsInsteadOfPressing) {
    Engine engine;
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Button*> cards;
    int presses = 0;
    engine.Build([&] {
        auto& root = GameObject::Create("Canvas");
        canvas = &root.AddComponent<Canvas>();
        auto& view = GameObject::Create("List", &root.transform());
        Place(view, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {1000, 200});
        scroll = &view.AddComponent<ScrollRect>();
        auto& content = GameObject::Create("Content", &view.transform());
        // The content is 2000 wide in a viewport of 1000, which leaves 1000 to scroll.
        scroll->content = &Place(content, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {2000, 0});
        for (int i = 0; i < 10; ++i) {
            auto& card = GameObject::Create("Card" + std::to_string(i), &content.transform());
            // Cards start every 200 and are 180 wide. Unscrolled, card 5 begins at 100 + 5 * 200 =
            // 1100, exactly at the viewport's right edge.
            Place(card, {0, 0}, {0, 1}, {0, 0}, {200.0f * static_cast<float>(i), 0}, {180, 0});
            cards.push_back(&card.AddComponent<Button>());
            cards.back()->onClick.AddListener([&presses] { ++presses; });
        }
    });
    canvas->Layout(1920, 1080);
    EXPECT_EQ(HitTest(150, 150)->name, "Card0");
    EXPECT_EQ(HitTest(1200, 150), nullptr) << "card 5 lies beyond the viewport and is cut";
    scroll->horizontalNormalizedPosition = 1;
    // The cards move only when the canvas is laid out again. Shifted left by 1000, card 5 covers
    // 100..280 and card 9 covers 900..1080.
    canvas->Layout(1920, 1080);
    EXPECT_EQ(HitTest(150, 150)->name, "Card5");
    EXPECT_EQ(HitTest(1050, 150)->name, "Card9");

    Pointer finger;
    // This lands on card 7, so the drag begins on a button that a tap would have pressed.
    finger.Down(600, 150);
    finger.Move(700, 150);
    finger.Up(1100, 150);  // 500 px of the 1000 px the content can travel
    EXPECT_EQ(presses, 0);
    // Dragging right pulls the content back towards its start: 1 - 500 / 1000 = 0.5. The last 400
    // pixels come from Up alone, so lifting scrolls too.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition, 0.5f, 1e-4);
    canvas->Layout(1920, 1080);
    // With the content shifted by 500, card 2 covers 0..180; what is left of the viewport's edge
    // at 100 is cut, and 150 is still on it.
    EXPECT_EQ(HitTest(150, 150)->name, "Card2");
}

// Every glyph as wide as half its size, lines as high as the size.
struct HalfEm : TextMetrics {
    // Counts bytes, which equals glyphs for the plain ASCII texts used with it.
    float Width(std::string_view s, float size) const override { return static_cast<float>(s.size()) * size / 2; }
    float LineHeight(float size) const override { return size; }
};

TEST(UiText, WrappingBreaksAtSpacesAndAWordOrLinesTooBigDoNotFit) {
    const HalfEm m;
    struct Case {
        const char* text;
        bool wrap;
        Vector2 box;
        std::vector<std::string> lines;
        bool fits;
    } cases[] = {
        {"DELIVER THE CEMENT",
         true,
         {90, 100},
         {"DELIVER", "THE", "CEMENT"},
         true},  // 10 units a glyph, 9 glyphs a line
        {"DELIVER THE CEMENT",
         true,
         {90, 50},
         {"DELIVER", "THE", "CEMENT"},
         false},  // three lines in the height of two and a half
        {"DELIVER THE CEMENT", false, {90, 100}, {"DELIVER THE CEMENT"}, false},  // one line, cut
        {"UNBREAKABLEWORD", true, {100, 100}, {"UNBREAKABLEWORD"}, false},
        {"A B\nC", true, {100, 100}, {"A B", "C"}, true},
        {"", true, {0, 0}, {}, true},
    };
    for (const auto& c : cases) {
        const TextBlock b = SetText(m, c.text, 20, c.wrap, c.box);
        EXPECT_EQ(b.lines, c.lines) << c.text;
        EXPECT_EQ(b.fits, c.fits) << c.text;
    }
}

TEST(UiText, TheTrueTypeFontMeasuresGlyphsByTheirOwnWidthsAndScalesWithTheSize) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/install-deps installs it)";
    const FontMetrics font(path);
    EXPECT_GT(font.Width("WWWW", 32), font.Width("iiii", 32) * 2);
    // Widths must grow in proportion to the size, with no rounding of glyphs to whole units that
    // would make text break differently at another scale.
    EXPECT_NEAR(font.Width("KRAVENHOLT", 64), 2 * font.Width("KRAVENHOLT", 32), 0.01);
    EXPECT_GT(font.LineHeight(32), 32);
    EXPECT_LT(font.LineHeight(32), 48);
    // These two bytes are a single code point, U+00DC.
    EXPECT_GT(font.Width("\xC3\x9C", 32), 0) << "UTF-8 is read by code point";
    EXPECT_THROW(FontMetrics("/nonexistent.ttf"), FontError);
}

}  // namespace
}  // namespace kh
