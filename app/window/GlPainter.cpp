/*
 * Turns plates, outlines, pictures and text into quads for Overlay2D, sampled from its one atlas.
 * Round and GlyphOf compute corners and glyphs on the CPU, upload them and remember their places;
 * Picture leaves that work to Sprites. When the atlas fills up, Overlay2D empties it and raises
 * its generation, which makes the remembered places worthless. So Fresh has to run before a
 * lookup, and again after a Reserve, which may itself have emptied the atlas.
 */
#include "GlPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Sprites.h"
#include "platform/text/FontMetrics.h"

namespace kh::app {

namespace {

// The white texels' middle, in atlas texels.
constexpr float kWhite = 2;

// Expects t from 0 to 1, which Lerp sees to. The difference is taken as an int, so it may be
// negative: 200 to 100 at 0.25 gives 175.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

Rgba Lerp(Rgba a, Rgba b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

}  // namespace

GlPainter::GlPainter(Overlay2D& overlay, Sprites& sprites, const std::string& font)
    : overlay_(overlay), sprites_(sprites), raster_(font) {}

// Drops the remembered places once the atlas has been emptied since the last call. Pointers handed
// out by Round and GlyphOf end with them, so callers use them at once.
void GlPainter::Fresh() {
    if (generation_ == overlay_.generation()) return;
    glyphs_.clear();
    rounds_.clear();
    generation_ = overlay_.generation();
}

// Returns null when the atlas cannot hold the square; Plate then falls back to sharp corners.
const AtlasRect* GlPainter::Round(int radius, int thickness) {
    Fresh();
    // Discs asked for with different excess thicknesses then share one key and one place.
    thickness = std::min(thickness, radius);
    const std::uint32_t key = static_cast<std::uint32_t>(radius) << 16 | static_cast<std::uint32_t>(thickness);
    if (const auto it = rounds_.find(key); it != rounds_.end()) return &it->second;
    const int side = 2 * radius;
    texels_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4, 0);
    const float r = static_cast<float>(radius), inner = r - static_cast<float>(thickness);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Distance from the texel's middle to the circle's centre. The edge fades over one
            // texel: for radius 4, texel (0, 3) lies 3.54 away, so its cover is 4 - 3.54 + 0.5 =
            // 0.96 and its value 246.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            float cover = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            // For a ring the inner edge fades the same way, towards the middle.
            if (thickness < radius) cover *= std::clamp(d - inner + 0.5f, 0.0f, 1.0f);
            // The same value in all four channels is premultiplied white, which the vertex colour
            // then tints.
            std::fill_n(texels_.begin() + (static_cast<std::ptrdiff_t>(y) * side + x) * 4, 4,
                        static_cast<std::uint8_t>(std::lround(cover * 255)));
        }
    AtlasRect at;
    if (!overlay_.Reserve(side, side, at)) return nullptr;
    // Reserve may have emptied the atlas. Without this the new entry would join outdated ones and
    // be thrown away with them at the next lookup.
    Fresh();
    overlay_.Upload(at, texels_.data());
    return &rounds_.emplace(key, at).first->second;
}

// The corners come from the four quarters of the disc or ring, the rest from the white texels. For
// x 10, width 100 and radius 8 the cuts fall at 10, 18, 102 and 110.
void GlPainter::NinePieces(const Rect& r, int radius, const AtlasRect& c, Rgba top, Rgba bottom, bool hollow, float t) {
    const float R = static_cast<float>(radius);
    const float xs[4] = {r.x, r.x + R, r.xMax() - R, r.xMax()}, ys[4] = {r.y, r.y + R, r.yMax() - R, r.yMax()};
    // Colour depends on height alone, so pieces that meet at the same y have the same colour there
    // and the gradient shows no step.
    auto at = [&](float y) { return Lerp(top, bottom, r.height > 0 ? (y - r.y) / r.height : 0); };
    auto piece = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // A plate just two radii wide or high has no middle, and its empty pieces are skipped.
        if (x1 > x0 && y1 > y0) overlay_.Textured(x0, y0, x1, y1, u0, v0, u1, v1, at(y0), at(y1));
    };
    auto flat = [&](float x0, float y0, float x1, float y1) { piece(x0, y0, x1, y1, kWhite, kWhite, kWhite, kWhite); };
    const float u[3] = {static_cast<float>(c.x), static_cast<float>(c.x) + R, static_cast<float>(c.x) + 2 * R};
    const float v[3] = {static_cast<float>(c.y), static_cast<float>(c.y) + R, static_cast<float>(c.y) + 2 * R};
    for (std::size_t cy = 0; cy < 2; ++cy)
        for (std::size_t cx = 0; cx < 2; ++cx)
            piece(xs[cx * 2], ys[cy * 2], xs[cx * 2 + 1], ys[cy * 2 + 1], u[cx], v[cy], u[cx + 1], v[cy + 1]);
    if (!hollow) {
        // A full-height middle and two side strips between the corners. They meet without
        // overlapping, since a translucent colour laid twice would show.
        flat(xs[1], ys[0], xs[2], ys[3]);
        flat(xs[0], ys[1], xs[1], ys[2]);
        flat(xs[2], ys[1], xs[3], ys[2]);
        return;
    }
    // Hollow: four bands as thick as the ring, leaving the middle open.
    flat(xs[1], ys[0], xs[2], ys[0] + t);
    flat(xs[1], ys[3] - t, xs[2], ys[3]);
    flat(xs[0], ys[1], xs[0] + t, ys[2]);
    flat(xs[3] - t, ys[1], xs[3], ys[2]);
}

void GlPainter::Plate(const Rect& r, float radius, Rgba top, Rgba bottom) {
    if (r.empty()) return;
    // Whole texels, never past half the plate: corners that overlapped would darken a seam.
    const int R = static_cast<int>(std::floor(std::min({radius, r.width / 2, r.height / 2})));
    // A radius that floors to 0 has no corner to draw, so the plate becomes a single rectangle.
    const AtlasRect* corner = R >= 1 ? Round(R, R) : nullptr;
    if (!corner) {
        overlay_.Textured(r.x, r.y, r.xMax(), r.yMax(), kWhite, kWhite, kWhite, kWhite, top, bottom);
        return;
    }
    NinePieces(r, R, *corner, top, bottom, false, 0);
}

void GlPainter::Outline(const Rect& r, float radius, float thickness, Rgba c) {
    if (r.empty() || thickness <= 0) return;
    // A line thinner than half a pixel still draws one pixel wide.
    const int T = std::max(1, static_cast<int>(std::lround(thickness)));
    // The radius is raised to at least the thickness, so the corner pieces are as wide as the
    // bands they join. A square outline 2 thick gets corners of radius 2.
    const int R = std::max(T, static_cast<int>(std::floor(std::min({radius, r.width / 2, r.height / 2}))));
    if (const AtlasRect* ring = Round(R, T)) NinePieces(r, R, *ring, c, c, true, static_cast<float>(T));
}

void GlPainter::Quad(const float (&x)[4], const float (&y)[4], Rgba c) {
    const Rgba cs[4] = {c, c, c, c};
    overlay_.Quad(x, y, cs);
}

void GlPainter::Disc(float cx, float cy, float radius, Rgba c) {
    const int R = std::max(1, static_cast<int>(std::lround(radius)));
    // The quad is exactly as wide as the disc's square in the atlas, so the smoothed edge is not
    // scaled.
    if (const AtlasRect* d = Round(R, R)) {
        const auto f = static_cast<float>(R);
        overlay_.Textured(cx - f, cy - f, cx + f, cy + f, static_cast<float>(d->x), static_cast<float>(d->y),
                          static_cast<float>(d->x + d->w), static_cast<float>(d->y + d->h), c, c);
    }
}

void GlPainter::Arc(float cx, float cy, float radius, float thickness, float fromDeg, float toDeg, Rgba c) {
    // Pieces of at most 6 degrees: 90 degrees take 15, 100 take 17. Swapped ends work too, as the
    // step turns negative.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(toDeg - fromDeg) / 6)));
    // A thickness beyond the radius leaves no hole, and the arc becomes a slice.
    const float inner = std::max(0.0f, radius - thickness), step = (toDeg - fromDeg) / static_cast<float>(segments);
    constexpr float kRad = std::numbers::pi_v<float> / 180;
    for (int i = 0; i < segments; ++i) {
        const float a0 = (fromDeg + step * static_cast<float>(i)) * kRad,
                    a1 = (fromDeg + step * static_cast<float>(i + 1)) * kRad;
        // Angles run clockwise from straight up: x follows the sine, and y the negative cosine
        // because y grows downwards. Neighbouring pieces share their edge angle, so no gap opens.
        const float x[4] = {cx + radius * std::sin(a0), cx + radius * std::sin(a1), cx + inner * std::sin(a1),
                            cx + inner * std::sin(a0)};
        const float y[4] = {cy - radius * std::cos(a0), cy - radius * std::cos(a1), cy - inner * std::cos(a1),
                            cy - inner * std::cos(a0)};
        Quad(x, y, c);
    }
}

bool GlPainter::Picture(std::string_view sprite, const Rect& r, Rgba tint) {
    if (special && special(sprite, r)) return true;
    int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
    // Less than one pixel has nothing to show and still counts as drawn; false is kept for a
    // sprite that was not found.
    if (w < 1 || h < 1) return true;
    AtlasRect at;
    if (!sprites_.Find(overlay_, sprite, w, h, at)) return false;
    // Centred in the box, then moved to a whole pixel, so texels fall on pixels and filtering does
    // not blur them.
    const float x = std::round(r.x + (r.width - static_cast<float>(w)) / 2),
                y = std::round(r.y + (r.height - static_cast<float>(h)) / 2);
    overlay_.Textured(x, y, x + static_cast<float>(w), y + static_cast<float>(h), static_cast<float>(at.x),
                      static_cast<float>(at.y), static_cast<float>(at.x + at.w), static_cast<float>(at.y + at.h), tint,
                      tint);
    return true;
}

const GlPainter::Glyph* GlPainter::GlyphOf(char32_t c, int px) {
    Fresh();
    const std::uint64_t key = static_cast<std::uint64_t>(c) << 16 | static_cast<std::uint64_t>(px);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    Glyph g;
    // A character the font cannot render is remembered too, without texels or advance, so it is
    // not tried again at every drawing.
    if (!raster_.Render(c, px, bitmap_)) return &glyphs_.emplace(key, g).first->second;
    g.left = bitmap_.left;
    g.top = bitmap_.top;
    g.advance = bitmap_.advance;
    if (bitmap_.width > 0 && bitmap_.height > 0) {
        // One coverage byte becomes four equal ones, premultiplied white as in Round.
        texels_.resize(bitmap_.coverage.size() * 4);
        for (std::size_t i = 0; i < bitmap_.coverage.size(); ++i)
            std::fill_n(texels_.begin() + static_cast<std::ptrdiff_t>(i * 4), 4, bitmap_.coverage[i]);
        // If there is no room the glyph stays undrawn but keeps its advance, so the text after it
        // does not shift.
        if (overlay_.Reserve(bitmap_.width, bitmap_.height, g.at)) {
            Fresh();
            overlay_.Upload(g.at, texels_.data());
            g.drawn = true;
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

void GlPainter::Glyphs(const render::TextRun& run, float x, float y, Rgba c) {
    const int px = std::max(1, static_cast<int>(std::lround(run.pixelSize)));
    // Placed by the advances at the exact size, drawn from the glyphs at the nearest whole one.
    const float k = run.pixelSize / static_cast<float>(px);
    const std::string_view text = run.text;
    for (const auto& line : run.lines) {
        float pen = x + line.x;
        // One rounded baseline for the line, so its letters stand on the same pixel row.
        const float base = std::round(y + line.baseline);
        for (std::size_t i = line.begin; i < line.end;) {
            // NextCodePoint moves i on past the character; the loop has no step of its own.
            const Glyph* g = GlyphOf(NextCodePoint(text, i), px);
            if (g->drawn) {
                // Only the drawn place is rounded. The pen keeps its fraction, so rounding errors
                // do not add up along the line.
                const float gx = std::round(pen) + static_cast<float>(g->left), gy = base - static_cast<float>(g->top);
                overlay_.Textured(gx, gy, gx + static_cast<float>(g->at.w), gy + static_cast<float>(g->at.h),
                                  static_cast<float>(g->at.x), static_cast<float>(g->at.y),
                                  static_cast<float>(g->at.x + g->at.w), static_cast<float>(g->at.y + g->at.h), c, c);
            }
            pen += g->advance * k;
        }
    }
}

}  // namespace kh::app
