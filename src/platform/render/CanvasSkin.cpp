/*
 * Paints widgets and a few named sprites out of the Painter's plates, outlines, discs and arcs,
 * keeping no state between calls. Sizes are shares of the given rectangle or multiples of `unit`,
 * and thin parts mostly have a floor in pixels so that a small canvas does not lose them. The
 * order of the Painter calls is the stacking order: shadow, body, then edge or handle. SkinSprite
 * tells its caller whether it knew the name, so that art can be looked up otherwise.
 */
#include "platform/render/CanvasSkin.h"

#include <algorithm>
#include <cmath>

namespace kh::render::skin {

namespace {

// Rounds before clamping, so 0.5 gives 128 and a value outside 0 to 1 ends at 0 or 255. The bounds
// are longs because std::lround returns one and std::clamp wants a single type.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255), 0L, 255L)); }

Rgba Shade(const Vector3& c, float by, float alpha = 1) {
    return {Byte(std::min(1.0f, c.x * by)), Byte(std::min(1.0f, c.y * by)), Byte(std::min(1.0f, c.z * by)),
            Byte(alpha)};
}

Rect Grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// The 30% caps keep straight edges on small plates: at unit 1, a 200 by 40 button gets 12 rather
// than 18.
float Corner(const Rect& r, float unit) { return std::min({18 * unit, r.height * 0.3f, r.width * 0.3f}); }

constexpr Vector3 kDisabled{0.36f, 0.38f, 0.42f}, kChosen{0.14f, 0.62f, 0.32f};
constexpr Rgba kShadow{0, 0, 0, 90}, kFocus{255, 214, 0, 255}, kWhite{255, 255, 255, 255};

}  // namespace

Rgba Colour(const Vector3& c, float alpha) { return {Byte(c.x), Byte(c.y), Byte(c.z), Byte(alpha)}; }

// Whole pixels, never less than one: 48 gives 2.4 and so 2, while 10 gives 0.5, which rounds up to
// 1.
float ShadowOffset(float pixelSize) { return std::max(1.0f, std::round(pixelSize * 0.05f)); }

void ButtonPlate(Painter& p, const Rect& r, float unit, const PlateLook& look) {
    // Disabled wins over chosen, and either one replaces the button's own colour.
    const Vector3 base = look.disabled ? kDisabled : look.chosen ? kChosen : look.color;
    const float radius = Corner(r, unit), drop = std::max(1.0f, 4 * unit);
    // Raised: a shadow under it, lit from above; pressed, it sits down on its shadow.
    Rect plate = r;
    // A plate with alpha below 1 gets no shadow, as the shadow would show through it.
    if (look.pressed)
        plate.y += drop * 0.6f;
    else if (look.alpha >= 1)
        p.Plate({r.x, r.y + drop, r.width, r.height}, radius, kShadow, kShadow);
    const float light = look.pressed ? 0.8f : 1.18f, dark = look.pressed ? 0.62f : 0.78f;
    p.Plate(plate, radius, Shade(base, light, look.alpha), Shade(base, dark, look.alpha));
    // The edge keeps at least 0.8 alpha, so a plate at 0.6 still has a readable border.
    p.Outline(plate, radius, std::max(1.0f, 2 * unit), Shade(base, 0.55f, std::max(look.alpha, 0.8f)));
    if (look.chosen) p.Outline(plate, radius, std::max(2.0f, 4 * unit), {235, 255, 235, 230});
}

void Switch(Painter& p, const Rect& r, float unit, bool on, bool disabled) {
    // In a row 100 high at unit 1 the track is 36 high and 68.4 wide, and ends 24 short of the
    // right edge.
    const float h = r.height * 0.36f, w = h * 1.9f, x = r.xMax() - w - std::min(24 * unit, r.height * 0.25f);
    const Rect track{x, r.y + (r.height - h) / 2, w, h};
    const Rgba fill = disabled ? Rgba{90, 92, 98, 255} : on ? Rgba{60, 200, 96, 255} : Rgba{52, 56, 66, 255};
    p.Plate(track, h / 2, fill, fill);
    p.Outline(track, h / 2, std::max(1.0f, 2 * unit), {0, 0, 0, 110});
    const float knob = h * 0.42f;
    // The knob's centre stays half a track height from either end, which leaves a rim of 0.08 h
    // around it.
    p.Disc(on ? track.xMax() - h / 2 : track.x + h / 2, track.y + h / 2, knob, kWhite);
}

Vector2 Slider(Painter& p, const Rect& r, float unit, float t, bool disabled) {
    t = std::clamp(t, 0.0f, 1.0f);
    // `knob` is a radius, and the track is inset by it at both ends: a slider 400 by 50 has a knob
    // of 21 and a track 358 long.
    const float h = std::max(4 * unit, r.height * 0.28f), knob = r.height * 0.42f;
    // The handle stays wholly inside the slider's rectangle, so its ends are its values' ends.
    const Rect track{r.x + knob, r.y + (r.height - h) / 2, std::max(0.0f, r.width - 2 * knob), h};
    p.Plate(track, h / 2, {8, 12, 22, 235}, {58, 72, 104, 235});
    const Vector2 handle{track.x + track.width * t, r.y + r.height / 2};
    const Rgba fill = disabled ? Rgba{120, 120, 126, 255} : Rgba{255, 166, 40, 255};
    // The fill runs h / 2 past the handle's centre, so its rounded end lies beneath the knob; at t
    // = 0 it is still h wide, a full round cap.
    p.Plate({track.x, track.y, handle.x - track.x + h / 2, h}, h / 2, fill, fill);
    p.Disc(handle.x, handle.y + std::max(1.0f, 3 * unit), knob, kShadow);
    p.Disc(handle.x, handle.y, knob, kWhite);
    p.Disc(handle.x, handle.y, knob * 0.45f, fill);
    return handle;
}

void ScrollBar(Painter& p, const Rect& view, float unit, float shown, float at) {
    if (shown >= 1) return;
    const float h = std::max(3.0f, 6 * unit);
    const Rect track{view.x + 12 * unit, view.yMax() - h, view.width - 24 * unit, h};
    p.Plate(track, h / 2, {255, 255, 255, 50}, {255, 255, 255, 50});
    // The floor of twice the thickness keeps the thumb visible over very long content.
    const float thumb = std::max(h * 2, track.width * shown);
    // `at` moves the thumb over the room it leaves free, so 1 puts it flush with the track's end.
    // With a track of 300 and a quarter shown, the thumb is 75 long and at = 0.5 starts it 112.5
    // along.
    const Rect bar{track.x + (track.width - thumb) * std::clamp(at, 0.0f, 1.0f), track.y, thumb, h};
    p.Plate(bar, h / 2, {255, 255, 255, 190}, {255, 255, 255, 190});
}

void FocusRing(Painter& p, const Rect& r, float unit) {
    const float gap = std::max(2.0f, 6 * unit);
    // Adding the gap to the corner radius as well keeps the ring's curve parallel to the plate's.
    p.Outline(Grown(r, gap), Corner(r, unit) + gap, std::max(2.0f, 5 * unit), kFocus);
}

void Fill(Painter& p, const Rect& r, float unit, float amount, bool radial, Rgba c) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (radial) {
        const float radius = std::min(r.width, r.height) / 2;
        // The sector stays in the largest circle that fits the rectangle; an amount of 0.25 sweeps
        // 90 degrees.
        p.Arc(r.x + r.width / 2, r.y + r.height / 2, radius, radius * 0.3f, 0, 360 * amount, c);
        return;
    }
    p.Plate({r.x, r.y, r.width * amount, r.height}, std::min(r.height / 2, 8 * unit), c, c);
}

// `alpha` matters only to "dim" and `fill` only to "progress"; the other sprites have fixed
// colours. DrawImage goes on to a plain fill or to art only when this returns false, so a new name
// here takes precedence over art of that name.
bool SkinSprite(Painter& p, std::string_view sprite, const Rect& r, float unit, float alpha, float fill) {
    // DrawWidget uses the same 0.99 limit to decide that a "dim" image covers what lies beneath,
    // so the two should change together.
    if (sprite == "dim") {
        // A pop-up's backdrop darkens what is under it; a whole cover (loading, an ad) is the menus' night blue.
        if (alpha >= 0.99f)
            p.Plate(r, 0, {18, 28, 48, 255}, {6, 10, 20, 255});
        else
            p.Plate(r, 0, {0, 0, 0, Byte(alpha)}, {0, 0, 0, Byte(alpha)});
    } else if (sprite == "panel") {
        const float radius = 28 * unit;
        p.Plate({r.x, r.y + 8 * unit, r.width, r.height}, radius, {0, 0, 0, 110}, {0, 0, 0, 110});
        p.Plate(r, radius, {40, 58, 98, 248}, {20, 28, 52, 248});
        p.Outline(r, radius, std::max(2.0f, 3 * unit), {120, 160, 230, 210});
    } else if (sprite == "bar") {
        p.Plate(r, 0, {8, 14, 26, 180}, {8, 14, 26, 90});
    } else if (sprite == "card") {
        p.Plate(r, 24 * unit, {10, 16, 30, 170}, {10, 16, 30, 120});
    } else if (sprite == "pill") {
        p.Plate(r, r.height / 2, {0, 0, 0, 130}, {0, 0, 0, 130});
    } else if (sprite == "frame") {
        p.Outline(Grown(r, 4 * unit), 22 * unit, std::max(3.0f, 7 * unit), {255, 204, 40, 255});
    } else if (sprite == "progress") {
        p.Plate(r, r.height / 2, {16, 22, 36, 220}, {30, 38, 56, 220});
        // The trough is painted first because Fill paints nothing at 0, which leaves the trough
        // bare.
        Fill(p, r, unit, fill, false, {255, 166, 40, 255});
    } else {
        return false;
    }
    return true;
}

}  // namespace kh::render::skin
