#pragma once
// The stand-in's user-interface skin: how a widget without art of its own looks (a button's
// plate, a toggle's switch, a slider, a scroll bar) and the few sprites it draws itself
// ("dim", "panel", "bar", "card", "pill", "frame", "progress"). `unit` is pixels per canvas unit.
#include <string_view>

#include "platform/Math.h"
#include "platform/render/Painter.h"

namespace kh::render::skin {

struct PlateLook {
    Vector3 color;  // the button's own colour, 0 to 1
    float alpha = 1;
    bool pressed = false, disabled = false, chosen = false;
};

Rgba Colour(const Vector3& c, float alpha = 1);

void ButtonPlate(Painter& p, const Rect& r, float unit, const PlateLook& look);
// The switch at the right end of a toggle.
void Switch(Painter& p, const Rect& r, float unit, bool on, bool disabled);
// A slider's track, its fill to `t` (0 to 1) and the handle there; where the handle is.
Vector2 Slider(Painter& p, const Rect& r, float unit, float t, bool disabled);
// The bar along the foot of a scroll view's window: how much of the content shows, and where.
void ScrollBar(Painter& p, const Rect& view, float unit, float shown, float at);
void FocusRing(Painter& p, const Rect& r, float unit);
// A fill without art: the left part of `r`, or a sector.
void Fill(Painter& p, const Rect& r, float unit, float amount, bool radial, Rgba c);
// The sprites the skin draws itself; false for others.
bool SkinSprite(Painter& p, std::string_view sprite, const Rect& r, float unit, float alpha, float fill);
// A text's shadow lies this far below it.
float ShadowOffset(float pixelSize);

}  // namespace kh::render::skin
