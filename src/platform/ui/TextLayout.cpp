#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh {

namespace {

// Breaks [from, to) of `text` at spaces. A line is always a run of whole words as they stand in
// the text (the spaces between them single, as a break takes the one it is made at), so it is
// measured as a slice of the text, never built.
void Wrap(const TextMetrics& m, std::string_view text, std::size_t from, std::size_t to, float size, float width,
          std::vector<TextLine>& out) {
    std::size_t lineBegin = from, lineEnd = from;  // the line so far; empty while they are equal
    float lineWidth = 0;
    for (std::size_t at = from; at <= to;) {
        const std::size_t space = std::min(text.find(' ', at), to);
        if (lineBegin == lineEnd) {
            lineBegin = at;
            lineEnd = space;
            lineWidth = m.Width(text.substr(lineBegin, lineEnd - lineBegin), size);
        } else if (const float tried = m.Width(text.substr(lineBegin, space - lineBegin), size); tried > width) {
            out.push_back({lineBegin, lineEnd, lineWidth});
            lineBegin = at;
            lineEnd = space;
            lineWidth = m.Width(text.substr(lineBegin, lineEnd - lineBegin), size);
        } else {
            lineEnd = space;
            lineWidth = tried;
        }
        at = space + 1;
    }
    out.push_back({lineBegin, lineEnd, lineWidth});
}

}  // namespace

void BreakLines(const TextMetrics& m, std::string_view text, float size, bool wrap, float width,
                std::vector<TextLine>& out) {
    out.clear();
    if (text.empty()) return;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (wrap)
            Wrap(m, text, at, end, size, width, out);
        else
            out.push_back({at, end, m.Width(text.substr(at, end - at), size)});
        at = end + 1;
    }
}

TextBlock SetText(const TextMetrics& m, std::string_view text, float size, bool wrap, Vector2 box) {
    TextBlock b;
    std::vector<TextLine> lines;
    BreakLines(m, text, size, wrap, box.x, lines);
    if (lines.empty()) return b;
    for (const auto& l : lines) {
        b.lines.emplace_back(text.substr(l.begin, l.end - l.begin));
        b.width = std::max(b.width, l.width);
    }
    b.height = m.LineHeight(size) * static_cast<float>(b.lines.size());
    b.fits = b.width <= box.x && b.height <= box.y;
    return b;
}

Vector2 TextBox(const Text& t) {
    const auto* rt = t.GetComponent<RectTransform>();
    const auto& m = t.margins;
    return rt ? Vector2{rt->rect.width - m.left - m.right, rt->rect.height - m.top - m.bottom} : Vector2{};
}

TextBlock SetText(const TextMetrics& metrics, const Text& t) {
    return SetText(metrics, t.text, t.fontSize, t.wrap, TextBox(t));
}

}  // namespace kh
