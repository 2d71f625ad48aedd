#pragma once
// Glyphs of a TrueType font drawn as coverage bitmaps (FreeType), for a front end to put into
// its texture once and draw from there. Placed by the same unhinted advances FontMetrics
// measures, so a line drawn is as wide as the line measured.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kh {

struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;               // from the pen on the baseline to the bitmap's top-left corner (y up)
    float advance = 0;                   // in pixels
    std::vector<std::uint8_t> coverage;  // width x height, rows top first
};

class GlyphRaster {
public:
    // Throws FontError when the file cannot be opened as a font.
    explicit GlyphRaster(const std::string& path);
    ~GlyphRaster();
    GlyphRaster(const GlyphRaster&) = delete;
    GlyphRaster& operator=(const GlyphRaster&) = delete;

    // `c` at `pixelSize` into `out` (its room reused); false when the font cannot draw it.
    bool Render(char32_t c, int pixelSize, GlyphBitmap& out);

private:
    struct Face;
    std::unique_ptr<Face> face_;
    int size_ = 0;
};

}  // namespace kh
