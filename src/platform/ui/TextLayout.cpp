#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"

namespace kh {

namespace {

void Wrap(const TextMetrics& m, std::string_view line, float size, float width, std::vector<std::string>& out) {
    std::string current;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        const std::string_view word = line.substr(at, space - at);
        std::string tried = current.empty() ? std::string(word) : current + " " + std::string(word);
        if (!current.empty() && m.Width(tried, size) > width) {
            out.push_back(std::move(current));
            current = std::string(word);
        } else {
            current = std::move(tried);
        }
        at = space + 1;
    }
    out.push_back(std::move(current));
}

}  // namespace

TextBlock SetText(const TextMetrics& m, std::string_view text, float size, bool wrap, Vector2 box) {
    TextBlock b;
    if (text.empty()) return b;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (wrap)
            Wrap(m, line, size, box.x, b.lines);
        else
            b.lines.emplace_back(line);
        at = end + 1;
    }
    for (const auto& l : b.lines) b.width = std::max(b.width, m.Width(l, size));
    b.height = m.LineHeight(size) * static_cast<float>(b.lines.size());
    b.fits = b.width <= box.x && b.height <= box.y;
    return b;
}

TextBlock SetText(const TextMetrics& metrics, const Text& t) {
    const auto* rt = t.GetComponent<RectTransform>();
    const auto& m = t.margins;
    const Vector2 box = rt ? Vector2{rt->rect.width - m.left - m.right, rt->rect.height - m.top - m.bottom} : Vector2{};
    return SetText(metrics, t.text, t.fontSize, t.wrap, box);
}

}  // namespace kh
