/*
 * Measures UTF-8 text by adding up FreeType's glyph advances, one code point at a time. The
 * constructor opens the font at one base size and keeps its line height and baseline there; the
 * measuring methods scale those numbers to the size asked. Width remembers each advance it loads,
 * so even this const call changes the object.
 */
#include "platform/text/FontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kh {

namespace {

// Advances are read unhinted at this size and scaled linearly, as outlines scale.
constexpr float kBaseSize = 64;

}  // namespace

char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    // The lead byte tells how many bytes follow: E2 82 AC has two, and 2, 02 and 2C join to
    // U+20AC.
    int more = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && more == 0) return 0xFFFD;
    char32_t c = more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : more == 1 ? b & 0x1F : b;
    for (; more > 0; --more) {
        // The byte that breaks a sequence is not consumed, so the next call decodes it as a start
        // of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

struct FontMetrics::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        // The face goes first, since closing the library frees the faces opened from it.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontMetrics::FontMetrics(const std::string& path) : face_(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face_->library) != 0) throw FontError("FreeType could not start");
    if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) throw FontError("no font at " + path);
    if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(kBaseSize)) != 0)
        throw FontError("the font " + path + " cannot be sized");
    // FreeType's size metrics count in 64ths of a pixel.
    lineHeight_ = static_cast<float>(face_->face->size->metrics.height) / 64.0f;
    // The line's room above the baseline: half of what the line has beyond the glyphs' own
    // height goes above them, as text engines centre a line.
    const float ascent = static_cast<float>(face_->face->size->metrics.ascender) / 64.0f;
    const float descent = -static_cast<float>(face_->face->size->metrics.descender) / 64.0f;
    // With ascent 60, descent 12 and a line of 76, the 4 left over put the baseline at 62.
    ascender_ = ascent + (lineHeight_ - ascent - descent) / 2;
}

FontMetrics::~FontMetrics() = default;

float FontMetrics::Width(std::string_view utf8, float fontSize) const {
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        auto it = advances_.find(c);
        if (it == advances_.end()) {
            float advance = 0;
            if (FT_Load_Char(face_->face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
                advance = static_cast<float>(face_->face->glyph->linearHoriAdvance) / 65536.0f;
            // A glyph that fails to load is kept with advance 0, so it adds no width and is not
            // tried again.
            it = advances_.emplace(c, advance).first;
        }
        width += it->second;
    }
    return width * fontSize / kBaseSize;
}

float FontMetrics::LineHeight(float fontSize) const { return lineHeight_ * fontSize / kBaseSize; }

float FontMetrics::Ascender(float fontSize) const { return ascender_ * fontSize / kBaseSize; }

}  // namespace kh
