// Each widget by what it is: a slider, a toggle or a button on its plate, a scroll view, an
// image (the skin's own sprites, a plain fill, or art by its sprite's name) and its text.
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/render/CanvasPass.h"
#include "platform/render/CanvasSkin.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/MobileDrivingButtons.h"

namespace kh::render {

namespace {

// "control_tilt_on" and "_off": a picture that marks a choice as chosen or not. The skin draws
// the choice's state instead of a picture.
bool StateMark(std::string_view sprite) { return sprite.ends_with("_on") || sprite.ends_with("_off"); }

constexpr Vector3 kToggleColour{0.22f, 0.46f, 0.82f};
// An on-screen pedal's plate: dark and half see-through, so the road shows under it.
constexpr Vector3 kPedalColour{0.1f, 0.13f, 0.2f};
constexpr float kPedalAlpha = 0.6f;

}  // namespace

// A button or toggle: its plate in its state, a toggle's switch, and a picture of its own (a
// promoted game's) in the room its caption leaves at the left, or over the plate when it leaves none.
void CanvasPass::DrawPressable(const GameObject& o, DrawnWidget& d, float unit, Painter& p) {
    const auto* toggle = o.GetComponent<Toggle>();
    const auto* button = o.GetComponent<Button>();
    if (button && !button->enabled) button = nullptr;
    const auto* image = o.GetComponent<Image>();
    const auto* text = o.GetComponent<Text>();
    d.disabled = button ? !button->interactable : !toggle->interactable;
    d.chosen = image && image->sprite.ends_with("_on");
    d.on = toggle && toggle->isOn();
    d.value = d.on ? 1 : 0;
    skin::ButtonPlate(
        p, d.rect, unit,
        {button ? button->color : kToggleColour, button ? button->alpha : 1, d.pressed, d.disabled, d.chosen});
    if (toggle) skin::Switch(p, d.rect, unit, d.on, d.disabled);
    if (image && image->enabled && !image->sprite.empty() && !StateMark(image->sprite)) {
        const float inset = d.rect.height * 0.1f, room = text ? text->margins.left * unit : 0;
        const Rect r{d.rect.x + inset, d.rect.y + inset, (room > 0 ? room : d.rect.width) - 2 * inset,
                     d.rect.height - 2 * inset};
        if (!p.Picture(image->sprite, r, skin::Colour(image->color, image->alpha))) missing_.push_back(image->sprite);
    }
}

// A picture: one the skin draws, a plain fill (a bar's), or art by its sprite's name.
void CanvasPass::DrawImage(const Image& image, DrawnWidget& d, float unit, Painter& p) {
    d.value = image.fillAmount;
    const std::string& s = image.sprite;
    if (StateMark(s) || skin::SkinSprite(p, s, d.rect, unit, image.alpha, image.fillAmount)) return;
    const Rgba colour = skin::Colour(image.color, image.alpha);
    if (s.empty())
        skin::Fill(p, d.rect, unit, image.fillAmount, image.fillMethod == Image::FillMethod::Radial, colour);
    else if (!p.Picture(s, d.rect, colour))
        missing_.push_back(s);
}

void CanvasPass::DrawWidget(const RectTransform& rt, Walk& w) {
    const GameObject& o = rt.gameObject();
    auto* slider = o.GetComponent<Slider>();
    auto* toggle = o.GetComponent<Toggle>();
    auto* button = o.GetComponent<Button>();
    if (button && !button->enabled) button = nullptr;
    auto* scroll = o.GetComponent<ScrollRect>();
    auto* image = o.GetComponent<Image>();
    auto* text = o.GetComponent<Text>();
    if (!slider && !toggle && !button && !scroll && !image && !text) return;  // a group: nothing of its own
    const WidgetKind kind = slider   ? WidgetKind::Slider
                            : toggle ? WidgetKind::Toggle
                            : button ? WidgetKind::Button
                            : scroll ? WidgetKind::Scroll
                            : image  ? WidgetKind::Image
                                     : WidgetKind::Text;
    ClipTo(rt, w);
    DrawnWidget& d = Record(rt, kind, w);
    d.interactive = slider || toggle || button || scroll;
    d.reachable = d.interactive;
    const float unit = rt.scale * w.pixels;
    if (!d.visible.empty()) {
        if (slider) {
            const float span = slider->maxValue - slider->minValue;
            d.value = slider->value();
            d.disabled = !slider->interactable;
            const Vector2 at =
                skin::Slider(w.p, d.rect, unit, span > 0 ? (d.value - slider->minValue) / span : 0, d.disabled);
            d.grab = at;
        } else if (toggle || button) {
            DrawPressable(o, d, unit, w.p);
        } else if (const auto* control = o.GetComponent<DrivingControl>(); control && image && image->sprite.empty()) {
            // A pedal or steering button: a plate, pressed while a finger holds it.
            d.pressed = d.pressed || control->pressed;
            skin::ButtonPlate(w.p, d.rect, unit, {kPedalColour, kPedalAlpha, d.pressed, false, false});
        } else if (image && image->enabled) {
            DrawImage(*image, d, unit, w.p);
        }
        if (text && !slider) DrawText(*text, rt, w, d.disabled);
    }
    if (TakesTouches(o)) {
        const bool cover =
            image && image->enabled && image->alpha >= 0.99f && (image->sprite.empty() || image->sprite == "dim");
        Block(d, cover && !o.GetComponent<DrivingControl>());
    }
}

}  // namespace kh::render
