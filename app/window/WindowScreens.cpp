// The HUD, the pause keys and the screen's widgets, drawn by the 2D pass over the scene.
#include <fmt/format.h>
#include <algorithm>
#include <iterator>

#include "AsciiText.h"
#include "BitmapFont.h"
#include "WindowImpl.h"

namespace kh::app {

void WindowFront::AddDrawn(const Rect& r, const std::string& name, int button, char action) {
    Impl& w = *impl_;
    if (w.drawnCount == w.drawn.size()) w.drawn.emplace_back();
    Drawn& d = w.drawn[w.drawnCount++];
    d.rect = r;
    d.name = name;  // reuses the entry's storage
    d.button = button;
    d.action = action;
}

void WindowFront::DrawHud(const ViewModel& m, int width, int height, int scale) {
    Impl& w = *impl_;
    const HudView& h = m.hud;
    const int line = (kGlyphHeight + 3) * scale;
    w.overlay->Fill({0, 0, width, line * 2 + scale * 2}, kPanel, 200);
    w.text.clear();
    fmt::format_to(std::back_inserter(w.text), "{}   {:.0f} KM/H   RESETS {}   {}", h.clock.empty() ? "-" : h.clock,
                   h.speedKmh, h.resetsLeft, h.load);
    w.overlay->Text(scale * 3, scale * 2, scale, w.text, kText);
    // The HUD's word of the moment (a coin, the load lost and where), else the mission.
    w.text = h.message.empty() ? h.mission : h.message;
    std::replace(w.text.begin(), w.text.end(), '\n', ' ');
    if (!h.lap.empty()) w.text.append("   LAP ").append(h.lap);
    if (!h.position.empty()) w.text.append("   ").append(h.position);
    w.overlay->Text(scale * 3, scale * 2 + line, scale, w.text, kText);
    // The HUD's camera button (C): the chase, hood and orbit views in turn.
    static const std::string camera = "CameraButton";
    const Rect b{scale * 4, height - 16 * scale, 62 * scale, 12 * scale};
    w.overlay->Fill(b, kButton, 220);
    w.overlay->Text(b.x + 3 * scale, b.y + 3 * scale, scale, "CAMERA (C)", kText);
    AddDrawn(b, camera, -1, 'c');
}

void WindowFront::DrawPause(int width, int height, int scale) {
    Impl& w = *impl_;
    w.overlay->Fill({0, 0, width, height}, {0, 0, 0}, 120);
    const int pw = std::min(width - 40, 100 * scale), ph = 60 * scale;
    w.panel = {(width - pw) / 2, (height - ph) / 2, pw, ph};
    w.overlay->Fill(w.panel, kPanel);
    w.overlay->Text(w.panel.x + (pw - Overlay2D::TextWidth("PAUSED", scale * 2)) / 2, w.panel.y + 4 * scale, scale * 2, "PAUSED", kText);
    static const std::string names[] = {"Resume (P)", "Retry (R)", "Exit (X)"};
    const char actions[] = {'p', 'r', 'x'};
    for (int i = 0; i < 3; ++i) {
        const Rect b{w.panel.x + 8 * scale, w.panel.y + (20 + i * 13) * scale, pw - 16 * scale, 11 * scale};
        w.overlay->Fill(b, kButton);
        w.overlay->Text(b.x + 3 * scale, b.y + 2 * scale, scale, names[i], kText);
        AddDrawn(b, names[i], -1, actions[i]);
    }
}

// Every button of the screen, whatever widget it is, in a grid from (x0, y).
void WindowFront::DrawButtons(const Screen& screen, int x0, int y, int width, int scale) {
    Impl& w = *impl_;
    const int bw = std::max(60 * scale, std::min(110 * scale, (width - 8 * scale) / 3));
    const int bh = 12 * scale, gap = 3 * scale;
    const int per = std::max(1, (width - 8 * scale) / (bw + gap));
    const auto& buttons = screen.buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const auto& b = buttons[i];
        const Rect rect{x0 + 4 * scale + static_cast<int>(i % static_cast<std::size_t>(per)) * (bw + gap),
                        y + static_cast<int>(i / static_cast<std::size_t>(per)) * (bh + gap), bw, bh};
        if (static_cast<int>(i) == focus_) w.overlay->Fill({rect.x - scale, rect.y - scale, rect.w + 2 * scale, rect.h + 2 * scale}, kFocus);
        w.overlay->Fill(rect, b.enabled ? kButton : kButtonOff);
        const std::string label = b.Shown();
        const int fit = std::max(0, (rect.w - 4 * scale) / ((kGlyphWidth + 1) * scale));
        w.overlay->Text(rect.x + 2 * scale, rect.y + 3 * scale, scale, std::string_view(label).substr(0, static_cast<std::size_t>(fit)), kText);
        AddDrawn(rect, b.name, static_cast<int>(i), 0);
    }
}

// The screen's title, labels and buttons: over the scene for a menu (the garage's truck and
// the showroom behind them), on a panel over the drive for a driving scene's overlay.
void WindowFront::DrawScreen(const ViewModel& m, int width, int height, int scale) {
    Impl& w = *impl_;
    const bool over = m.driving.present;
    const int line = (kGlyphHeight + 3) * scale;
    int x0 = 0, y0 = 0, pw = width, ph = height;
    if (over) {
        w.overlay->Fill({0, 0, width, height}, {0, 0, 0}, 110);
        pw = std::min(width - 40, 180 * scale);
        ph = std::min(height - 40, 150 * scale);
        x0 = (width - pw) / 2;
        y0 = (height - ph) / 2;
        w.panel = {x0, y0, pw, ph};
        w.overlay->Fill(w.panel, kPanel);
    } else if (w.sceneDrawn) {
        // The menu's widgets on a band over the top of the picture, the scene below them.
        // The lines shown below the title: those that start in the upper half.
        const int labels = std::min(static_cast<int>(m.screen.lines.size()), std::max(0, (ph / 2 - 3 * scale - line * 2) / line + 1));
        const int bw = std::max(60 * scale, std::min(110 * scale, (pw - 8 * scale) / 3));
        const int per = std::max(1, (pw - 8 * scale) / (bw + 3 * scale));
        const int rows = (static_cast<int>(m.screen.buttons.size()) + per - 1) / per;
        w.overlay->Fill({0, 0, width, std::min(height, 5 * scale + line * (2 + labels) + rows * 15 * scale + 2 * scale)}, kMenuBack, 200);
    }
    int y = y0 + 3 * scale;
    if (m.screen.heading.empty())
        w.overlay->Text(x0 + 4 * scale, y, scale * 2, m.screen.Title(), kText);
    else
        w.overlay->Text(x0 + 4 * scale, y, scale * 2, m.screen.heading, kText);
    y += line * 2;
    if (over && !m.reward.empty() && m.overlay == Overlay::GameOver) {
        w.text = "REWARD " + m.reward;
        w.overlay->Text(x0 + 4 * scale, y, scale, w.text, kCoin);
        y += line;
    }
    for (const auto& text : m.screen.lines) {
        if (y > y0 + ph / 2) continue;
        w.overlay->Text(x0 + 4 * scale, y, scale, text, kText);
        y += line;
    }
    DrawButtons(m.screen, x0, y + scale * 2, pw, scale);
}

// A notice (a save that failed) along the bottom, over whatever is there.
void WindowFront::DrawNotice(const std::string& notice, int width, int height, int scale) {
    Impl& w = *impl_;
    const int line = (kGlyphHeight + 3) * scale;
    const auto lines = WrapText(notice, static_cast<std::size_t>(std::max(1, (width - 6 * scale) / ((kGlyphWidth + 1) * scale))));
    const int h = static_cast<int>(lines.size()) * line + 2 * scale;
    const Rect bar{0, height - h, width, h};
    w.overlay->Fill(bar, kNotice);
    for (std::size_t i = 0; i < lines.size(); ++i) w.overlay->Text(scale * 3, bar.y + 2 * scale + static_cast<int>(i) * line, scale, lines[i], kText);
    if (!w.shot.empty()) w.marks["notice"] = {{"text", notice}, {"rect", {bar.x, bar.y, bar.w, bar.h}}};
}

}  // namespace kh::app
