/*
 * Draws one glyph at a time into the caller's bitmap, through a FreeType face held open as long as
 * the object lives. Render sets the face's size when it differs from the last one, then copies the
 * pixels out, as the next load reuses the face's glyph slot.
 */
#include "platform/text/GlyphRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/text/FontMetrics.h"

namespace kh {

struct GlyphRaster::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

GlyphRaster::GlyphRaster(const std::string& path) : face_(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&face_->library) != 0) throw FontError("FreeType could not start");
    if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) throw FontError("no font at " + path);
}

GlyphRaster::~GlyphRaster() = default;

bool GlyphRaster::Render(char32_t c, int pixelSize, GlyphBitmap& out) {
    if (pixelSize < 1) return false;
    FT_Face f = face_->face;
    if (pixelSize != size_) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        // Noted only after FreeType accepted the size, so a refused one is tried again on the next
        // call.
        size_ = pixelSize;
    }
    // Light hinting keeps the outlines' widths, so the bitmaps sit on the unhinted advances.
    if (FT_Load_Char(f, c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& b = g->bitmap;
    out.width = static_cast<int>(b.width);
    out.height = static_cast<int>(b.rows);
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.advance = static_cast<float>(g->linearHoriAdvance) / 65536.0f;
    // A blank glyph such as a space leaves no pixels here but still has its advance.
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // FreeType's rows step by the pitch, which may exceed the width; the copy packs them without
    // gaps.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<std::size_t>(y * out.width + x)] = b.buffer[y * b.pitch + x];
    return true;
}

}  // namespace kh
