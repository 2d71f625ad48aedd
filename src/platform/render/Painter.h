#pragma once
// What the canvas pass draws with: plates, quads, discs and arcs, pictures by their sprite's
// name and runs of text, in the drawing's pixels (x right, y down from the top-left corner).
// The window paints with GL (app/window); tests record what would be drawn. No GL here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Rect.h"

namespace kh::render {

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A text set for drawing: its lines (slices of `text`) placed in pixels from the widget's
// top-left corner, at a font size in pixels. Kept per widget until its text or size changes.
struct TextRun {
    std::string text;
    float pixelSize = 0;
    struct Line {
        std::size_t begin = 0, end = 0;
        float x = 0, baseline = 0, width = 0;
    };
    std::vector<Line> lines;
    Rect ink;  // the lines' box: advances across, line heights down
};

class Painter {
public:
    virtual ~Painter() = default;
    // A rectangle with corners rounded by `radius` pixels (0: square), shaded from top to bottom.
    virtual void Plate(const Rect& r, float radius, Rgba top, Rgba bottom) = 0;
    // The border of such a rectangle, `thickness` pixels inward from its edge.
    virtual void Outline(const Rect& r, float radius, float thickness, Rgba c) = 0;
    // Any four corners, in order round the quad.
    virtual void Quad(const float (&x)[4], const float (&y)[4], Rgba c) = 0;
    virtual void Disc(float cx, float cy, float radius, Rgba c) = 0;
    // A ring `thickness` pixels inward from `radius`, from `fromDeg` to `toDeg` clockwise from the top.
    virtual void Arc(float cx, float cy, float radius, float thickness, float fromDeg, float toDeg, Rgba c) = 0;
    // The art of `sprite` fitted into `r` (its shape kept, centred), tinted; false when there
    // is no art by that name.
    virtual bool Picture(std::string_view sprite, const Rect& r, Rgba tint) = 0;
    // A run's glyphs with the widget's corner at (x, y).
    virtual void Glyphs(const TextRun& run, float x, float y, Rgba c) = 0;
    // What follows is drawn only inside `r` (nullptr: anywhere).
    virtual void Clip(const Rect* r) = 0;
};

}  // namespace kh::render
