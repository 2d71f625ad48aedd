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
};

struct TextBlock {
    std::vector<std::string> lines;
    float width = 0, height = 0;  // of the widest line, and of all lines
    bool fits = true;             // every line within the box, and all lines within its height
};

// Lines of `text`: one per '\n', each broken at spaces to fit `box.x` when `wrap` (a word wider
// than the box stays whole, and does not fit).
TextBlock SetText(const TextMetrics& metrics, std::string_view text, float fontSize, bool wrap, Vector2 box);

// The text of a widget in its laid-out rectangle, less its margins.
TextBlock SetText(const TextMetrics& metrics, const Text& widget);

}  // namespace kh
