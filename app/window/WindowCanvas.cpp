// The 2D pass over the scene: the minimap, the scenes' canvases as laid out for the window and
// the session's notice along the bottom.
#include "WindowImpl.h"

namespace kh::app {

void WindowFront::DrawCanvas(const ViewModel& m, int width, int height) {
    Impl& w = *impl_;
    const bool driving = m.driving.present;
    // The HUD's own minimap widget draws the map where the layout puts it; without one, a corner.
    if (driving && !w.mapWidget) {
        const float side = static_cast<float>(std::min(width, height)) * 0.3f, margin = std::max(8.0f, side / 20);
        DrawMinimap(m.driving, {static_cast<float>(width) - side - margin, static_cast<float>(height) - side - margin,
                                side, side});
    }
    w.mapDriving = driving ? &m.driving : nullptr;
    w.mapDrawn = false;
    if (!m.screen.SamePlace(w.focusPlace)) {
        w.focusPlace.scene = m.screen.scene;
        w.focusPlace.menu = m.screen.menu;
        w.focusPlace.subMenu = m.screen.subMenu;
        w.focusPlace.exitDialog = m.screen.exitDialog;
        w.focusPlace.layer = m.screen.layer;
        w.focus.reset();
        w.showFocus = false;
    }
    const render::CanvasState state{w.showFocus ? w.focus.get() : nullptr, w.pointer.pressed()};
    w.canvas->Draw(*w.painter, 1, state);
    w.mapDriving = nullptr;
    // Once the HUD has drawn its map, a HUD hidden (under the game-over screen) shows none.
    w.mapWidget = driving && (w.mapWidget || w.mapDrawn);
    KeepFocus();
}

// The HUD's minimap widget ("minimap" sprite) holds the driving scene from above.
bool WindowFront::DrawMapWidget(std::string_view sprite, const Rect& r) {
    Impl& w = *impl_;
    if (sprite != "minimap" || !w.mapDriving) return false;
    DrawMinimap(*w.mapDriving, r);
    w.mapDrawn = true;
    return true;
}

// A notice (a save that failed) along the bottom, over whatever is there, wrapped to the width.
void WindowFront::DrawNotice(const std::string& notice, int width, int height) {
    Impl& w = *impl_;
    const float size = std::max(14.0f, static_cast<float>(height) / 34), pad = size * 0.6f;
    const float wide = static_cast<float>(width);
    if (notice != w.noticeText || wide != w.noticeWidth) {
        w.noticeText = notice;
        w.noticeWidth = wide;
        render::SetRun(*w.font, notice, size, true, TextAnchor::UpperLeft, {pad, pad, wide - 2 * pad, 0}, 1,
                       w.noticeRun, w.lines);
    }
    const float h = w.noticeRun.ink.height + 2 * pad;
    const Rect bar{0, static_cast<float>(height) - h, wide, h};
    w.painter->Plate(bar, 0, kNotice, kNotice);
    w.painter->Glyphs(w.noticeRun, bar.x, bar.y, {255, 255, 255, 255});
    if (!w.shot.empty()) w.marks["notice"] = {{"text", notice}, {"rect", {bar.x, bar.y, bar.width, bar.height}}};
}

}  // namespace kh::app
