/*
 * Reads the screen layouts from data/ui.json and applies them to objects that already exist. The
 * first call of UiLayout loads and checks the data, then keeps it for the rest of the run. Load
 * builds a widget from its style first and its own members second; LayOutCanvas picks the entries
 * of one root by path and has Apply write them to the objects found. Faulty data is reported
 * through Fail, and the code after such a call counts on it not returning.
 */
#include "content/UiLayout.h"

#include <algorithm>
#include <utility>

#include "content/DesignerData.h"
#include "platform/ui/Canvas.h"

namespace kh::content {

namespace {

constexpr float kIconMax = 80;  // canvas units: an icon beside a caption is at most this high

Vector2 Pair(const Field& f, const std::string& key) {
    Field a = f.Array(key);
    if (a.Size() != 2) f.Fail(key, "expected [x, y]");
    return {a[0].FloatValue(), a[1].FloatValue()};
}

// [r, g, b] or [r, g, b, a], 0 to 255, as 0 to 1.
Vector3 Colour(const Field& f, const std::string& key, std::optional<float>* alpha = nullptr) {
    Field a = f.Array(key);
    // Four numbers pass only when the caller asked for alpha; the size check also keeps the loop
    // below within c[4].
    if (a.Size() != 3 && !(alpha && a.Size() == 4))
        f.Fail(key, alpha ? "expected [r, g, b] or [r, g, b, a]" : "expected [r, g, b]");
    float c[4] = {};
    for (std::size_t i = 0; i < a.Size(); ++i) {
        c[i] = a[i].FloatValue();
        if (c[i] < 0 || c[i] > 255) a.Fail(std::to_string(i), "must be 0 to 255");
    }
    // With three numbers `*alpha` stays as it was, so a widget's plain colour over a style's [0,
    // 0, 0, 128] keeps the style's alpha of about 0.5.
    if (alpha && a.Size() == 4) *alpha = c[3] / 255;
    return {c[0] / 255, c[1] / 255, c[2] / 255};
}

struct Anchor {
    const char* name;
    Vector2 min, max, pivot;
};
// y grows downwards: 0 is the top edge, 1 the bottom. Min and max differ only along an axis that
// stretches. Elsewhere the pivot equals the anchor, so at position 0 an edge or corner widget lies
// flush inside its parent.
constexpr Anchor kAnchors[] = {
    {"top-left", {0, 0}, {0, 0}, {0, 0}},
    {"top", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"top-right", {1, 0}, {1, 0}, {1, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 1}, {0, 1}, {0, 1}},
    {"bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"bottom-right", {1, 1}, {1, 1}, {1, 1}},
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"stretch-top", {0, 0}, {1, 0}, {0.5f, 0}},
    {"stretch-bottom", {0, 1}, {1, 1}, {0.5f, 1}},
    {"stretch-middle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
};

constexpr std::pair<const char*, TextAnchor> kAlignments[] = {
    {"upper-left", TextAnchor::UpperLeft},   {"upper", TextAnchor::UpperCenter},
    {"upper-right", TextAnchor::UpperRight}, {"left", TextAnchor::MiddleLeft},
    {"center", TextAnchor::MiddleCenter},    {"right", TextAnchor::MiddleRight},
    {"lower-left", TextAnchor::LowerLeft},   {"lower", TextAnchor::LowerCenter},
    {"lower-right", TextAnchor::LowerRight},
};

// `f` over the style it names (a style's own members first, then the widget's).
void Read(const Field& f, WidgetLayout& w) {
    // An absent member leaves `w` alone, which lets a second call overlay the first. An anchor
    // sets the pivot too, so it is read before `pivot`; a widget that names its own anchor thereby
    // also drops its style's pivot.
    if (f.Has("anchor")) {
        const std::string a = f.String("anchor");
        const Anchor* found = nullptr;
        for (const auto& k : kAnchors)
            if (a == k.name) found = &k;
        if (!found) f.Fail("anchor", "unknown anchor \"" + a + "\"");
        w.anchorMin = found->min;
        w.anchorMax = found->max;
        w.pivot = found->pivot;
    }
    if (f.Has("pivot")) w.pivot = Pair(f, "pivot");
    if (f.Has("pos")) w.position = Pair(f, "pos");
    if (f.Has("size")) w.size = Pair(f, "size");
    if (f.Has("font")) w.fontSize = f.Float("font");
    if (f.Has("align")) {
        const std::string a = f.String("align");
        bool known = false;
        for (const auto& [name, value] : kAlignments)
            if (a == name) {
                w.alignment = value;
                known = true;
            }
        if (!known) f.Fail("align", "unknown alignment \"" + a + "\"");
    }
    if (f.Has("wrap")) w.wrap = f.Bool("wrap");
    if (f.Has("icon")) w.icon = f.String("icon");
    if (f.Has("image")) w.image = f.String("image");
    if (f.Has("text")) w.text = f.String("text");
    if (f.Has("margin")) {
        Field m = f.Array("margin");
        if (m.Size() != 4) f.Fail("margin", "expected [left, top, right, bottom]");
        w.margins = Text::Margins{m[0].FloatValue(), m[1].FloatValue(), m[2].FloatValue(), m[3].FloatValue()};
    }
    if (f.Has("colour")) w.colour = Colour(f, "colour", &w.alpha);
    if (f.Has("textColour")) w.textColour = Colour(f, "textColour");
    w.optional = f.BoolOr("optional", w.optional);
}

UiDesign Load() {
    DesignerFile file("data/ui.json");
    Field root = file.root();
    UiDesign d;
    Field canvas = root.At("canvas");
    d.referenceResolution = Pair(canvas, "referenceResolution");
    d.matchWidthOrHeight = canvas.Float("matchWidthOrHeight");
    if (d.matchWidthOrHeight < 0 || d.matchWidthOrHeight > 1) canvas.Fail("matchWidthOrHeight", "must be 0 to 1");
    d.font = root.String("font");
    d.levelCard = Pair(root, "levelCard");
    // Icons are read before the widgets, whose icon names are checked against them.
    Field icons = root.At("icons");
    for (const auto& name : icons.Keys()) {
        Field icon = icons.At(name);
        d.icons[name] = {icon.String("file"), icon.String("word")};
    }
    Field pictures = root.At("pictures");
    for (const auto& name : pictures.Keys()) d.pictures[name] = pictures.String(name);
    Field styles = root.At("styles");
    Field widgets = root.At("widgets");
    for (const auto& group : widgets.Keys()) {
        Field g = widgets.At(group);
        for (const auto& relative : g.Keys()) {
            Field f = g.At(relative);
            WidgetLayout w;
            if (f.Has("style")) {
                const std::string style = f.String("style");
                if (!styles.Has(style)) f.Fail("style", "no style \"" + style + "\"");
                Read(styles.At(style), w);
            }
            Read(f, w);
            if (!w.icon.empty() && !d.icons.contains(w.icon)) f.Fail("icon", "no icon \"" + w.icon + "\"");
            std::string path = group;
            // An entry with an empty name is the group's root itself: group "Menu" gives the path
            // "Menu", and its entry "Play" gives "Menu/Play".
            if (!relative.empty()) path.append("/").append(relative);
            d.widgets.emplace_back(std::move(path), w);
        }
    }
    return d;
}

RectTransform& RectOf(GameObject& o) {
    auto* rt = o.GetComponent<RectTransform>();
    return rt ? *rt : o.AddComponent<RectTransform>();
}

// The rectangle is written whole, defaults included, while the optional members change only what
// the data sets. Components and the icon child are looked up before they are made, so laying the
// same object out again adds nothing twice.
void Apply(GameObject& o, const WidgetLayout& w) {
    RectTransform& rt = RectOf(o);
    rt.anchorMin = w.anchorMin;
    rt.anchorMax = w.anchorMax;
    rt.pivot = w.pivot;
    rt.anchoredPosition = w.position;
    rt.sizeDelta = w.size;
    Text* text = o.GetComponent<Text>();
    if (w.text) {
        if (!text) text = &o.AddComponent<Text>();
        text->text = *w.text;
    }
    if (text) {
        if (w.fontSize) text->fontSize = *w.fontSize;
        if (w.alignment) text->alignment = *w.alignment;
        if (w.wrap) text->wrap = *w.wrap;
        if (w.margins) text->margins = *w.margins;
    }
    auto* image = o.GetComponent<Image>();
    if (!w.image.empty()) {
        if (!image) image = &o.AddComponent<Image>();
        image->sprite = w.image;
    }
    if (w.textColour && text) text->color = *w.textColour;
    // One target takes the colour: the button if there is one, else the image, else the text.
    // Coming after textColour, it replaces that on an object with text alone.
    if (w.colour) {
        if (auto* button = o.GetComponent<Button>())
            button->color = *w.colour;
        else if (image)
            image->color = *w.colour;
        else if (text)
            text->color = *w.colour;
    }
    // Alpha follows the same choice but stops at the image; a lone text is left as it is.
    if (w.alpha) {
        if (auto* button = o.GetComponent<Button>())
            button->alpha = *w.alpha;
        else if (image)
            image->alpha = *w.alpha;
    }
    if (w.icon.empty()) return;
    // The icon stands at the start of the widget, a square of its height; a caption keeps clear of it.
    Transform* existing = o.transform().Find(kIconChild);
    GameObject& iconObj = existing ? existing->gameObject() : GameObject::Create(kIconChild, &o.transform());
    auto* iconImage = iconObj.GetComponent<Image>();
    if (!iconImage) iconImage = &iconObj.AddComponent<Image>();
    iconImage->sprite = w.icon;
    RectTransform& irt = RectOf(iconObj);
    // A label filled in later (a counter) keeps the icon beside its text too.
    const bool alone = !text;
    // A widget 60 high gets an icon of 48, inset by 6; one 200 high is held to 80 and 16.
    const float side = std::min(w.size.y * 0.8f, kIconMax), inset = std::min(w.size.y * 0.1f, 16.0f);
    irt.anchorMin = irt.anchorMax = irt.pivot = alone ? Vector2{0.5f, 0.5f} : Vector2{0, 0.5f};
    irt.anchoredPosition = alone ? Vector2{} : Vector2{inset, 0};
    irt.sizeDelta = {side, side};
    // At 60 high the text starts at 6 + 48 + 8 = 62. Taking the larger value keeps a wider margin
    // from the data and stops repeated layouts from adding up.
    if (text && !alone) text->margins.left = std::max(text->margins.left, inset + side + 8);
}

}  // namespace

const UiDesign& UiLayout() {
    // Should Load throw, nothing is kept and the next call tries again.
    static const UiDesign design = Load();
    return design;
}

// The root's children must be in place before this call, since a path that finds no object throws
// unless its widget is optional. Widgets earlier in the list have been changed by then.
void LayOutCanvas(GameObject& root, int sortingOrder) {
    const UiDesign& d = UiLayout();
    auto* canvas = root.GetComponent<Canvas>();
    if (!canvas) canvas = &root.AddComponent<Canvas>();
    canvas->referenceResolution = d.referenceResolution;
    canvas->matchWidthOrHeight = d.matchWidthOrHeight;
    canvas->sortingOrder = sortingOrder;
    const std::string prefix = root.name + "/";
    for (const auto& [path, w] : d.widgets) {
        // The slash in the prefix keeps a root "Menu" from taking the entries of "MenuPause".
        if (path != root.name && path.rfind(prefix, 0) != 0) continue;
        Transform* t = path == root.name ? &root.transform() : root.transform().Find(path.substr(prefix.size()));
        if (!t) {
            if (w.optional) continue;
            throw DesignerDataError("content/data/ui.json: widgets: no widget at \"" + path + "\"");
        }
        Apply(t->gameObject(), w);
    }
}

// An unknown icon gives an empty string rather than an error.
std::string IconWord(const std::string& icon) {
    const auto& icons = UiLayout().icons;
    auto it = icons.find(icon);
    return it == icons.end() ? "" : it->second.word;
}

}  // namespace kh::content
