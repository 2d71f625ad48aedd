#pragma once
// The canvases of the running scenes drawn as a player sees them, without GL: every shown
// widget at its laid-out rectangle, by what it is (a button's plate with its caption and its
// state, a toggle's switch, a slider's handle where its value is, a scroll view's content cut
// to its window, pictures by their sprite, text set with the font as the layout measured it),
// onto a Painter. It keeps a record of what it drew (for hit tests by name, the keyboard's
// focus and a front end's screenshots) and each widget's text set for drawing until its text
// or size changes, so a frame allocates nothing once the records have grown to the screen.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Painter.h"
#include "platform/ui/TextLayout.h"

namespace kh {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
enum class TextAnchor;
}  // namespace kh

namespace kh::render {

enum class WidgetKind { Button, Toggle, Slider, Scroll, Image, Text };
const char* KindName(WidgetKind k);

struct DrawnWidget {
    GameObject* object = nullptr;
    WidgetKind kind = WidgetKind::Image;
    Rect rect;                 // laid out, in drawing pixels
    Rect visible;              // the part that can be seen and touched (a list's window cuts its cards)
    Vector2 grab;              // where a finger takes it: a slider's handle, else the middle of what is seen
    bool interactive = false;  // takes presses or drags: a button, toggle, slider or scroll view
    bool reachable = false;    // interactive, and no pop-up's backdrop or other widget over it
    // As drawn.
    bool pressed = false, disabled = false, focused = false, on = false, chosen = false;
    float value = 0;  // a slider's value, a toggle's 0 or 1, an image's fill
};

struct DrawnText {
    const Text* text = nullptr;
    Rect box;             // the widget's room for it: its rectangle less its margins, pixels
    Rect ink;             // where its lines are, pixels
    Rect clip;            // where it can be seen: the screen, or the window of the list it lies in
    bool hidden = false;  // an opaque cover (loading, an ad about to show) was drawn over it
};

struct CanvasState {
    const GameObject* focused = nullptr;  // drawn with the focus ring
    const GameObject* pressed = nullptr;  // held down by a finger
};

// Sets `text` for drawing in a box of `box` canvas units (x and y its corner in the widget),
// `scale` pixels a unit: broken into lines as the layout breaks them (TextLayout.h), placed by
// the alignment. `scratch` is room for the lines.
void SetRun(const TextMetrics& metrics, std::string_view text, float fontSize, bool wrap, TextAnchor align,
            const Rect& box, float scale, TextRun& out, std::vector<TextLine>& scratch);

class CanvasPass {
public:
    explicit CanvasPass(const TextMetrics& font) : font_(font) {}

    // Lays out every canvas for a screen of `width` x `height` units (the touches' units).
    void Layout(int width, int height);
    // Draws every shown canvas by its sorting order, `pixels` drawing pixels a layout unit.
    void Draw(Painter& painter, float pixels, const CanvasState& state);

    // What the last Draw drew, in drawing order.
    const std::vector<DrawnWidget>& widgets() const { return widgets_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    // Sprites shown that have no art.
    const std::vector<std::string_view>& missingPictures() const { return missing_; }
    // The reachable widgets a key can press or move, by their place on the screen: rows from
    // the top, each from the left. Indices into widgets().
    const std::vector<std::size_t>& focusOrder() const { return focus_; }
    // The drawn widget of `o` (the last one drawn), or none.
    const DrawnWidget* Find(const GameObject* o) const;
    // The widget of that name drawn last (topmost) where it can be seen, reachable if it takes
    // presses (a picture that reads the touches itself, an on-screen pedal, is found as drawn),
    // or none; a name "Parent/Child" also names the widget's parents, nearest last.
    const DrawnWidget* FindNamed(std::string_view name) const;
    const TextMetrics& font() const { return font_; }

private:
    struct CachedRun {
        std::string text;
        float fontSize = 0, scale = 0;
        Rect box;
        bool wrap = false;
        int align = 0;
        TextRun run;
    };
    struct Walk {
        Painter& p;
        float pixels;
        const CanvasState& state;
        Rect full;  // the canvas, in its units: a widget clipped to it is not clipped
    };
    void RefreshCanvases();
    void Visit(const Transform& t, Walk& w);
    void DrawWidget(const RectTransform& rt, Walk& w);
    void DrawPressable(const GameObject& o, DrawnWidget& d, float unit, Painter& p);
    void DrawImage(const Image& image, DrawnWidget& d, float unit, Painter& p);
    DrawnWidget& Record(const RectTransform& rt, WidgetKind kind, const Walk& w);
    void Block(const DrawnWidget& over, bool opaque);
    void DrawText(const Text& text, const RectTransform& rt, const Walk& w, bool dim);
    const TextRun& RunOf(const Text& text, const RectTransform& rt, float scale);
    void ClipTo(const RectTransform& rt, Walk& w);
    void OrderFocus();

    const TextMetrics& font_;
    std::vector<Canvas*> canvases_;
    std::uint64_t created_ = ~0ull, deaths_ = ~0ull;
    std::vector<DrawnWidget> widgets_;
    std::vector<DrawnText> texts_;
    std::vector<std::string_view> missing_;
    std::vector<std::size_t> focus_;
    std::unordered_map<const Text*, CachedRun> runs_;
    std::vector<TextLine> lines_;
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace kh::render
