#pragma once
// The canvas pass's painter in GL: plates and outlines as nine pieces round rounded corners
// (each corner's disc or ring drawn once into the atlas, smoothed), pictures from their SVG art
// and text from the TrueType font's glyphs, each put into the atlas the first time it is drawn
// at a size and drawn from there after.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Overlay2D.h"
#include "platform/text/GlyphRaster.h"

namespace kh::app {

class Sprites;

class GlPainter : public render::Painter {
public:
    GlPainter(Overlay2D& overlay, Sprites& sprites, const std::string& font);

    void Plate(const Rect& r, float radius, Rgba top, Rgba bottom) override;
    void Outline(const Rect& r, float radius, float thickness, Rgba c) override;
    void Quad(const float (&x)[4], const float (&y)[4], Rgba c) override;
    void Disc(float cx, float cy, float radius, Rgba c) override;
    void Arc(float cx, float cy, float radius, float thickness, float fromDeg, float toDeg, Rgba c) override;
    bool Picture(std::string_view sprite, const Rect& r, Rgba tint) override;
    void Glyphs(const render::TextRun& run, float x, float y, Rgba c) override;
    void Clip(const Rect* r) override { overlay_.Clip(r); }

    // Sprites the window draws itself (the minimap): asked first; true when drawn.
    std::function<bool(std::string_view sprite, const Rect& r)> special;

private:
    struct Glyph {
        AtlasRect at;
        int left = 0, top = 0;
        float advance = 0;
        bool drawn = false;  // has texels (a space has none)
    };
    const Glyph* GlyphOf(char32_t c, int px);
    // A ring of `thickness` texels inside a circle of `radius` (thickness >= radius: a disc).
    const AtlasRect* Round(int radius, int thickness);
    void NinePieces(const Rect& r, int radius, const AtlasRect& corner, Rgba top, Rgba bottom, bool hollow,
                    float thickness);
    void Fresh();

    Overlay2D& overlay_;
    Sprites& sprites_;
    GlyphRaster raster_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<std::uint32_t, AtlasRect> rounds_;
    std::uint64_t generation_ = 0;
    GlyphBitmap bitmap_;
    std::vector<std::uint8_t> texels_;
};

}  // namespace kh::app
