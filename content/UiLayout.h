#pragma once
// The screens' layout from content/data/ui.json: the canvas (reference resolution and the
// scaler's match), the font every text is set in, the icons (SVG files under content/icons,
// each with the word a text view shows for it), the other pictures the scenes name by sprite
// (SVG files too) and a rectangle for every widget, by its path from the canvas root, with its
// colours. Styles hold what many widgets share.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh::content {

struct WidgetLayout {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 position, size{100, 100};
    std::optional<float> fontSize;
    std::optional<TextAnchor> alignment;
    std::optional<bool> wrap;
    std::string icon;   // an icon beside the text (or alone, on a button without caption)
    std::string image;  // a picture filling the rectangle (a lock over a card)
    std::optional<Text::Margins> margins;
    std::optional<std::string> text;
    // The widget's colour: a button's plate, else its image's colour and opacity, else its text's.
    std::optional<Vector3> colour;
    std::optional<float> alpha;
    std::optional<Vector3> textColour;
    bool optional = false;  // the widget exists only in some builds (test unlocks, a garage variant)
};

struct IconDesign {
    std::string file;  // under content/
    std::string word;  // what a text view shows in its place
};

struct UiDesign {
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    std::string font;             // the TrueType file every text is set in
    Vector2 levelCard{200, 240};  // a card of the level list
    std::map<std::string, IconDesign> icons;
    std::map<std::string, std::string> pictures;                // other art by sprite name: a file under content/
    std::vector<std::pair<std::string, WidgetLayout>> widgets;  // by full path
};

// content/data/ui.json, read and checked once; throws DesignerDataError naming the field.
const UiDesign& UiLayout();

// Makes `root` a canvas and gives every widget listed under its name its rectangle, text
// settings and icon. Throws DesignerDataError for a listed path that is not there (unless optional).
void LayOutCanvas(GameObject& root, int sortingOrder);

// The word shown for an icon in a text view ("" for none).
std::string IconWord(const std::string& icon);

// The name of the child that carries a widget's icon.
inline constexpr const char* kIconChild = "Icon";

}  // namespace kh::content
