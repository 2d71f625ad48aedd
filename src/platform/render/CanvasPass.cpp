/*
 * Turns the laid-out canvases into Painter calls and keeps a record of the result for lookups and
 * key focus. Layout and Draw both refresh the canvas list first. Draw then walks each active
 * canvas depth first, so a parent is painted before its children, and the walk shares the current
 * clip and the growing widget and text records. A widget drawn later can take reachability from
 * earlier ones, so the focus order is worked out after the whole walk. Layout has to come before
 * Draw, because widgets not yet laid out are passed over.
 */
#include "platform/render/CanvasPass.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/render/CanvasSkin.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"

namespace kh::render {

// With no default case, a compiler that checks switches can report a kind added without a name.
const char* KindName(WidgetKind k) {
    switch (k) {
        case WidgetKind::Button: return "button";
        case WidgetKind::Toggle: return "toggle";
        case WidgetKind::Slider: return "slider";
        case WidgetKind::Scroll: return "scroll";
        case WidgetKind::Image: return "image";
        case WidgetKind::Text: return "text";
    }
    return "?";
}

// Breaks and places the lines in canvas units and scales just the results, so the line breaks do
// not change with the pixel scale. Empty text leaves no lines and an empty ink.
void SetRun(const TextMetrics& m, std::string_view text, float size, bool wrap, TextAnchor align, const Rect& box,
            float scale, TextRun& out, std::vector<TextLine>& lines) {
    out.text.assign(text);
    out.pixelSize = size * scale;
    BreakLines(m, out.text, size, wrap, box.width, lines);
    out.lines.clear();
    out.ink = {};
    if (lines.empty()) return;
    // Relies on TextAnchor being numbered in rows of three: a / 3 picks top, middle or bottom and
    // a % 3 left, centre or right. Value 5 gives 1 and 2, so middle right.
    const int a = static_cast<int>(align);
    const float lineHeight = m.LineHeight(size), total = lineHeight * static_cast<float>(lines.size());
    // Two lines of 20 in a box 100 high leave 60 spare, so middle text starts 30 down. Text taller
    // than the box makes this negative: middle text then spills over both ends, bottom text over
    // the top.
    const float spareY = box.height - total;
    const float top = box.y + (a / 3 == 0 ? 0 : a / 3 == 1 ? spareY / 2 : spareY);
    float left = box.xMax(), right = box.x;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        const float spareX = box.width - l.width;
        const float x = box.x + (a % 3 == 0 ? 0 : a % 3 == 1 ? spareX / 2 : spareX);
        left = std::min(left, x);
        right = std::max(right, x + l.width);
        const float baseline = top + lineHeight * static_cast<float>(i) + m.Ascender(size);
        out.lines.push_back({l.begin, l.end, x * scale, baseline * scale, l.width * scale});
    }
    out.ink = Rect{left, top, std::max(0.0f, right - left), total}.Scaled(scale);
}

void CanvasPass::RefreshCanvases() {
    // The list holds raw pointers, so it is rebuilt after any creation or death before it is used
    // again.
    if (created_ == GameObject::Created() && deaths_ == EngineObject::Deaths()) return;
    created_ = GameObject::Created();
    deaths_ = EngineObject::Deaths();
    canvases_ = GameObject::FindObjectsOfType<Canvas>();
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // A widget gone may leave its address to a new one: its text is set again.
    runs_.clear();
}

void CanvasPass::Layout(int width, int height) {
    RefreshCanvases();
    for (Canvas* c : canvases_) c->Layout(width, height);
}

void CanvasPass::Draw(Painter& painter, float pixels, const CanvasState& state) {
    RefreshCanvases();
    widgets_.clear();
    texts_.clear();
    missing_.clear();
    clipped_ = false;
    // The painter's clip and clipped_ are reset together, since ClipTo skips calls on the strength
    // of what clipped_ and clip_ say was last set.
    painter.Clip(nullptr);
    for (Canvas* c : canvases_) {
        if (!c->gameObject().activeInHierarchy()) continue;
        Walk w{painter, pixels, state, c->rect};
        for (const Transform* child : c->transform().children()) Visit(*child, w);
    }
    if (clipped_) painter.Clip(nullptr);
    clipped_ = false;
    OrderFocus();
}

void CanvasPass::Visit(const Transform& t, Walk& w) {
    const GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    const auto* rt = o.GetComponent<RectTransform>();
    // An index, not a reference: the children's records can make widgets_ grow and move. If this
    // object recorded nothing, the entry here is a child's or absent, which the check on its
    // object catches.
    const std::size_t at = widgets_.size();
    if (rt && rt->laidOut) DrawWidget(*rt, w);
    for (const Transform* c : t.children()) Visit(*c, w);
    // The focus ring and a list's scroll bar go over what the widget holds.
    if (at < widgets_.size() && widgets_[at].object == &o) {
        const DrawnWidget& d = widgets_[at];
        if (!rt || d.visible.empty()) return;
        // The children may have left their own clip set, so this widget's is put back first.
        ClipTo(*rt, w);
        if (d.focused) skin::FocusRing(w.p, d.rect, rt->scale * w.pixels);
        const auto* s = d.kind == WidgetKind::Scroll ? o.GetComponent<ScrollRect>() : nullptr;
        // A window 300 wide over content 1200 wide passes 0.25 as the bar's share; content with no
        // width gets no bar, which also avoids dividing by zero.
        const RectTransform* content = s ? s->content.get() : nullptr;
        if (content && content->rect.width > 0)
            skin::ScrollBar(w.p, d.rect, rt->scale * w.pixels, rt->rect.width / content->rect.width,
                            s->horizontalNormalizedPosition);
    }
}

void CanvasPass::ClipTo(const RectTransform& rt, Walk& w) {
    const bool cut = !(rt.clip == w.full);
    // With no cut before or now, clip_ may hold a stale rectangle and is not compared.
    if (cut == clipped_ && (!cut || rt.clip == clip_)) return;
    clipped_ = cut;
    clip_ = rt.clip;
    const Rect px = rt.clip.Scaled(rt.scale * w.pixels);
    w.p.Clip(cut ? &px : nullptr);
}

// The returned reference holds until the next Record, which may move the vector's elements. The
// interactive and reachable flags start false.
DrawnWidget& CanvasPass::Record(const RectTransform& rt, WidgetKind kind, const Walk& w) {
    DrawnWidget& d = widgets_.emplace_back();
    d.object = &rt.gameObject();
    d.kind = kind;
    d.rect = rt.screenRect().Scaled(w.pixels);
    d.visible = rt.visibleScreenRect().Scaled(w.pixels);
    d.grab = d.visible.empty() ? d.rect.center() : d.visible.center();
    d.focused = d.object == w.state.focused;
    d.pressed = d.object == w.state.pressed;
    return d;
}

// A widget that takes touches hides from the keys what it wholly covers of what was drawn
// before it (a pop-up's backdrop, the lock over free drive), as it takes those touches; an
// opaque one hides the texts under it from sight too.
void CanvasPass::Block(const DrawnWidget& over, bool opaque) {
    if (over.visible.empty()) return;
    if (opaque)
        for (DrawnText& t : texts_)
            if (t.ink.Inside(over.visible, 1)) t.hidden = true;
    for (DrawnWidget& d : widgets_) {
        // The list is in drawing order, so stopping here spares what was drawn later. The test
        // compares addresses, so `over` must be an element of widgets_.
        if (&d == &over) break;
        if (!d.reachable || d.object->transform().IsChildOf(over.object->transform())) continue;
        // A card that fills its scroll view must not make that view unreachable.
        if (over.object->transform().IsChildOf(d.object->transform())) continue;
        if (!d.visible.empty() && d.visible.Inside(over.visible, 1)) d.reachable = false;
    }
}

const TextRun& CanvasPass::RunOf(const Text& t, const RectTransform& rt, float scale) {
    CachedRun& c = runs_[&t];
    const auto& m = t.margins;
    const Rect box{m.left, m.top, rt.rect.width - m.left - m.right, rt.rect.height - m.top - m.bottom};
    const int align = static_cast<int>(t.alignment);
    // These are SetRun's inputs apart from the font, which is fixed for the pass. The box is
    // relative to the widget, so moving a widget keeps its run. A new entry has empty text, which
    // DrawText never passes, so its first use sets it.
    if (c.text != t.text || c.fontSize != t.fontSize || c.scale != scale || !(c.box == box) || c.wrap != t.wrap ||
        c.align != align) {
        c.text.assign(t.text);
        c.fontSize = t.fontSize;
        c.scale = scale;
        c.box = box;
        c.wrap = t.wrap;
        c.align = align;
        SetRun(font_, t.text, t.fontSize, t.wrap, t.alignment, box, scale, c.run, lines_);
    }
    return c.run;
}

void CanvasPass::DrawText(const Text& t, const RectTransform& rt, const Walk& w, bool dim) {
    if (!t.enabled || t.text.empty()) return;
    const float scale = rt.scale * w.pixels;
    const TextRun& run = RunOf(t, rt, scale);
    const Rect r = rt.screenRect().Scaled(w.pixels);
    const float alpha = dim ? 0.55f : 1;
    const float drop = skin::ShadowOffset(run.pixelSize);
    // The shadow goes first so that the text covers it; dimmed, its alpha is 150 * 0.55, cut to
    // 82.
    w.p.Glyphs(run, r.x, r.y + drop, {0, 0, 0, static_cast<std::uint8_t>(150 * alpha)});
    w.p.Glyphs(run, r.x, r.y, skin::Colour(t.color, alpha));
    const auto& m = t.margins;
    const Rect box =
        Rect{m.left, m.top, rt.rect.width - m.left - m.right, rt.rect.height - m.top - m.bottom}.Scaled(scale);
    texts_.push_back({&t, box.Moved(r.x, r.y), run.ink.Moved(r.x, r.y), rt.clip.Scaled(scale)});
}

const DrawnWidget* CanvasPass::Find(const GameObject* o) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if (it->object == o) return &*it;
    return nullptr;
}

namespace {

// Whether `o` and its parents end in the path's names ("DrivingControls/Gas").
bool EndsIn(const GameObject& o, std::string_view path) {
    const Transform* t = &o.transform();
    for (;;) {
        const auto slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // Running out of parents before the path ends is a mismatch; parents above the path's
        // first name are not looked at.
        if (!t || t->gameObject().name != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        t = t->parent();
    }
}

}  // namespace

const DrawnWidget* CanvasPass::FindNamed(std::string_view name) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if ((it->reachable || !it->interactive) && !it->visible.empty() && EndsIn(*it->object, name)) return &*it;
    return nullptr;
}

void CanvasPass::OrderFocus() {
    focus_.clear();
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        const DrawnWidget& d = widgets_[i];
        if (d.reachable && !d.disabled && d.kind != WidgetKind::Scroll) focus_.push_back(i);
    }
    auto cy = [this](std::size_t i) { return widgets_[i].rect.center().y; };
    auto cx = [this](std::size_t i) { return widgets_[i].rect.center().x; };
    // Ties go by drawing order (the index), as a stable sort would keep them; std::stable_sort
    // takes a buffer from the heap on every call.
    std::sort(focus_.begin(), focus_.end(),
              [&](std::size_t a, std::size_t b) { return cy(a) < cy(b) || (cy(a) == cy(b) && a < b); });
    // Rows: widgets whose middles lie within half the first one's height of it, then left to right.
    for (std::size_t begin = 0; begin < focus_.size();) {
        // The limit comes from the row's first widget and does not creep along. With a middle at
        // 100 and a height of 40 it is 120: middles at 110 and 118 join, one at 125 starts the
        // next row.
        const float limit = cy(focus_[begin]) + widgets_[focus_[begin]].rect.height / 2;
        std::size_t end = begin + 1;
        while (end < focus_.size() && cy(focus_[end]) <= limit) ++end;
        std::sort(focus_.begin() + static_cast<std::ptrdiff_t>(begin),
                  focus_.begin() + static_cast<std::ptrdiff_t>(end),
                  [&](std::size_t a, std::size_t b) { return cx(a) < cx(b) || (cx(a) == cx(b) && a < b); });
        begin = end;
    }
}

}  // namespace kh::render
