#pragma once
// Text measured with a TrueType font through FreeType. Only the window module and the tests
// link this library (kh_text): a headless run of the game never loads FreeType.
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/ui/TextLayout.h"

namespace kh {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The next code point of UTF-8 text at `i` (moved past it); a byte that starts no valid
// sequence counts as one U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i);

class FontMetrics : public TextMetrics {
public:
    // Throws FontError when the file cannot be opened as a font.
    explicit FontMetrics(const std::string& path);
    ~FontMetrics() override;
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    float Width(std::string_view utf8, float fontSize) const override;
    float LineHeight(float fontSize) const override;
    float Ascender(float fontSize) const override;

private:
    struct Face;
    std::unique_ptr<Face> face_;
    // Glyph advances at the base size, by code point; kerning is not applied, as the drawing
    // (SDL_ttf or our own glyph runs) lays glyphs out by their advances too.
    mutable std::unordered_map<char32_t, float> advances_;
    float lineHeight_ = 0, ascender_ = 0;  // at the base size
};

}  // namespace kh
