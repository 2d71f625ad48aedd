#pragma once
// Text set in a widget's rectangle: measured with a font (a TextMetrics, such as the window's
// FreeType font, text/FontMetrics.h), broken into lines at spaces when the widget wraps, and
// checked to fit. All sizes are canvas units.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Rect.h"

namespace kh {

class Text;

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The advance of a line of UTF-8 text at a font size.
    virtual float Width(std::string_view utf8, float fontSize) const = 0;
    // From one baseline to the next.
    virtual float LineHeight(float fontSize) const = 0;
    // From the top of a line to its baseline.
    virtual float Ascender(float fontSize) const { return LineHeight(fontSize) * 0.8f; }
};

struct TextBlock {
    std::vector<std::string> lines;
    float width = 0, height = 0;  // of the widest line, and of all lines
    bool fits = true;             // every line within the box, and all lines within its height
};

// One line of a text: the bytes [begin, end) of it, and its advance.
struct TextLine {
    std::size_t begin = 0, end = 0;
    float width = 0;
};

// The lines of `text` into `out` (its room reused, so a drawing that sets text again allocates
// nothing once it has grown): one per '\n', each broken at spaces to fit `width` when `wrap` (a
// word wider than that stays whole, and does not fit).
void BreakLines(const TextMetrics& metrics, std::string_view text, float fontSize, bool wrap, float width,
                std::vector<TextLine>& out);

// The same lines as strings, with their size and whether they fit `box`.
TextBlock SetText(const TextMetrics& metrics, std::string_view text, float fontSize, bool wrap, Vector2 box);

// The room a widget's text has: its laid-out rectangle less its margins.
Vector2 TextBox(const Text& widget);

// The text of a widget in its laid-out rectangle, less its margins.
TextBlock SetText(const TextMetrics& metrics, const Text& widget);

}  // namespace kh
