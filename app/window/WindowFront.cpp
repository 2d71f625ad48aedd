#include "WindowFront.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "AsciiText.h"
#include "BitmapFont.h"
#include "platform/PngFile.h"
#include "platform/Engine.h"

namespace kh::app {

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kViewMetres = 80;  // the shorter side of the window shows this much ground

struct Rgb {
    Uint8 r, g, b;
};
// The palette (the window test looks for these colours).
constexpr Rgb kGround{70, 110, 50}, kRoad{150, 120, 80}, kLandEdge{90, 70, 40}, kWater{40, 90, 200},
    kRock{120, 120, 120}, kCheck{230, 230, 230}, kArmed{255, 60, 220}, kFinish{255, 255, 255}, kPickup{60, 200, 220},
    kCoin{250, 210, 40}, kTraffic{60, 120, 250}, kComputer{250, 140, 0}, kTruck{220, 30, 30}, kNose{255, 240, 240},
    kCargo{250, 200, 90}, kPanel{30, 30, 40}, kButton{70, 90, 140}, kButtonOff{80, 80, 80}, kFocus{255, 220, 0},
    kText{255, 255, 255}, kMenuBack{25, 45, 70}, kNotice{150, 20, 20};

struct Drawn {
    SDL_Rect rect;
    std::string name;
    int button = -1;  // index into the screen's buttons, or -1 for a pause key
    char action = 0;
};

struct ScriptLine {
    std::string verb, arg;
};

}  // namespace

struct WindowFront::Impl {  // NOLINT(bugprone-exception-escape): flags the json member's destructor
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* font = nullptr;
    std::vector<SDL_GameController*> pads;
    bool quit = false;
    bool json = false;
    bool keys[SDL_NUM_SCANCODES] = {};
    float padThrottle = 0, padSteer = 0;
    bool padActive = false;
    std::vector<Drawn> drawn;
    SDL_Rect panel{0, 0, 0, 0};
    std::vector<std::string> log;
    // The test hook.
    std::vector<ScriptLine> script;
    std::size_t next = 0;
    double waitUntil = 0;
    double awaitSince = -1;
    std::string shot;
    nlohmann::ordered_json marks;
    std::string shown;  // what the last drawing showed for `until`: the screen's title and the notice

    ~Impl() {
        for (auto* p : pads) SDL_GameControllerClose(p);
        if (font) SDL_DestroyTexture(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void Colour(Rgb c, Uint8 a = 255) const { SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, a); }
    void Fill(const SDL_Rect& r, Rgb c, Uint8 a = 255) const {
        Colour(c, a);
        SDL_RenderFillRect(renderer, &r);
    }
    void Text(int x, int y, int scale, const std::string& s, Rgb c = kText) const {
        const std::string ascii = AsciiText(s);
        SDL_SetTextureColorMod(font, c.r, c.g, c.b);
        for (std::size_t i = 0; i < ascii.size(); ++i) {
            const int ch = static_cast<unsigned char>(ascii[i]) < 32 ? 127 : static_cast<unsigned char>(ascii[i]);
            const SDL_Rect from{(ch - 32) % 96 * kGlyphWidth, 0, kGlyphWidth, kGlyphHeight};
            const SDL_Rect to{x + static_cast<int>(i) * (kGlyphWidth + 1) * scale, y, kGlyphWidth * scale, kGlyphHeight * scale};
            SDL_RenderCopy(renderer, font, &from, &to);
        }
    }
    // The font's printable characters side by side in one white texture, tinted when drawn.
    bool MakeFont() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 96 * kGlyphWidth, kGlyphHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return false;
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int ch = 32; ch < 128; ++ch) {
            const std::uint8_t* g = Glyph(static_cast<char>(ch));
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    px[row * (s->pitch / 4) + (ch - 32) * kGlyphWidth + col] = (g[row] & (0x10 >> col)) ? 0xffffffffu : 0;
        }
        font = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (font) SDL_SetTextureBlendMode(font, SDL_BLENDMODE_BLEND);
        return font != nullptr;
    }
    static int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * (kGlyphWidth + 1) * scale; }
};

namespace {

std::string g_error;

double Seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

// Ground to screen: north up, the truck in the middle.
struct View {
    float cx, cz, scale;
    int w, h;
    SDL_FPoint At(float x, float z) const {
        return {static_cast<float>(w) / 2 + (x - cx) * scale, static_cast<float>(h) / 2 - (z - cz) * scale};
    }
};

void Quad(SDL_Renderer* r, const View& v, const ViewBox& b, Rgb c, float grow = 0, Uint8 alpha = 255) {
    const float s = std::sin(b.heading), co = std::cos(b.heading);
    const float hw = b.halfWidth + grow, hl = b.halfLength + grow;
    // Corners: along the box's forward (sin, cos) and right (cos, -sin).
    const float ax[4] = {-hw, hw, hw, -hw}, az[4] = {-hl, -hl, hl, hl};
    SDL_Vertex vert[4];
    for (int i = 0; i < 4; ++i) {
        vert[i].position = v.At(b.x + ax[i] * co + az[i] * s, b.z - ax[i] * s + az[i] * co);
        vert[i].color = {c.r, c.g, c.b, alpha};
        vert[i].tex_coord = {0, 0};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r, nullptr, vert, 4, idx, 6);
}

void Ring(SDL_Renderer* r, const View& v, float x, float z, float radius, Rgb c, int thickness) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    const SDL_FPoint o = v.At(x, z);
    for (int t = 0; t < thickness; ++t) {
        SDL_FPoint pts[41];
        const float rad = radius * v.scale - static_cast<float>(t);
        for (int i = 0; i <= 40; ++i) {
            const float a = static_cast<float>(i) * 2 * static_cast<float>(M_PI) / 40;
            pts[i] = {o.x + rad * std::cos(a), o.y + rad * std::sin(a)};
        }
        SDL_RenderDrawLinesF(r, pts, 41);
    }
}

char KeyChar(SDL_Keycode k) {
    switch (k) {
        case SDLK_p: return 'p';
        case SDLK_r: return 'r';
        case SDLK_x: return 'x';
        case SDLK_c: return 'c';
        default: return 0;
    }
}

// The engine's key codes for the keys the game may read.
bool EngineKey(SDL_Keycode k, KeyCode& out) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: out = KeyCode::Escape; return true;
        case SDLK_SPACE: out = KeyCode::Space; return true;
        case SDLK_RETURN: out = KeyCode::Return; return true;
        case SDLK_UP: out = KeyCode::Up; return true;
        case SDLK_DOWN: out = KeyCode::Down; return true;
        case SDLK_LEFT: out = KeyCode::Left; return true;
        case SDLK_RIGHT: out = KeyCode::Right; return true;
        case SDLK_w: out = KeyCode::W; return true;
        case SDLK_a: out = KeyCode::A; return true;
        case SDLK_s: out = KeyCode::S; return true;
        case SDLK_d: out = KeyCode::D; return true;
        case SDLK_r: out = KeyCode::R; return true;
        case SDLK_p: out = KeyCode::P; return true;
        case SDLK_q: out = KeyCode::Q; return true;
        default: return false;
    }
}

void PushKey(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
}

void PushClick(int x, int y) {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
}

const char* OverlayName(Overlay o) {
    switch (o) {
        case Overlay::None: return "none";
        case Overlay::StartPanel: return "start panel";
        case Overlay::Pause: return "pause";
        case Overlay::Revive: return "revive";
        case Overlay::GameOver: return "game over";
        case Overlay::Loading: return "loading";
    }
    return "?";
}

}  // namespace

std::string WindowFront::Error() { return g_error; }

std::unique_ptr<WindowFront> WindowFront::Open(const std::string& scriptPath, bool json) {
    auto impl = std::make_unique<Impl>();
    impl->json = json;
    std::vector<ScriptLine> script;
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        if (!in) {
            g_error = "cannot read the window script " + scriptPath;
            return nullptr;
        }
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            ScriptLine l;
            words >> l.verb;
            std::getline(words >> std::ws, l.arg);
            if (!l.verb.empty() && l.verb[0] != '#') script.push_back(l);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        g_error = SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    impl->window = SDL_CreateWindow("Kravenholt", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 640,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (impl->window && !impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer || !impl->MakeFont()) {
        g_error = SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    impl->script = std::move(script);
    return std::unique_ptr<WindowFront>(new WindowFront(std::move(impl)));
}

WindowFront::WindowFront(std::unique_ptr<Impl> impl) : FrontEnd(kFrame, kFrame), impl_(std::move(impl)) {}

WindowFront::~WindowFront() {
    if (!impl_->json)
        for (const auto& l : impl_->log) fmt::print("{}\n", l);
}

void WindowFront::Log(const std::string& line) { impl_->log.push_back(line); }

bool WindowFront::Poll() {
    Impl& w = *impl_;
    InputState& in = Engine::Current().input();
    // Touches that ended last frame are gone; moving ones rest until they move again.
    std::erase_if(in.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled; });
    for (auto& t : in.touches) {
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = Vector3::zero();
    }
    // The test hook's next lines, in order, as their time comes.
    while (w.next < w.script.size() && Seconds() >= w.waitUntil && w.shot.empty()) {
        const ScriptLine& l = w.script[w.next];
        if (l.verb == "wait") {
            w.waitUntil = Seconds() + std::stod(l.arg);
        } else if (l.verb == "until") {
            if (w.shown.find(l.arg) == std::string::npos) {
                if (w.awaitSince < 0) w.awaitSince = Seconds();
                if (Seconds() - w.awaitSince > 60)
                    throw std::runtime_error(fmt::format("window script: \"{}\" never came (at {})", l.arg, model_.screen.Title()));
                break;
            }
            w.awaitSince = -1;
        } else if (l.verb == "down" || l.verb == "up" || l.verb == "tap") {
            const SDL_Scancode sc = SDL_GetScancodeFromName(l.arg.c_str());
            if (l.verb != "up") PushKey(sc, true);
            if (l.verb != "down") PushKey(sc, false);
        } else if (l.verb == "click") {
            const auto it = std::find_if(w.drawn.begin(), w.drawn.end(), [&](const Drawn& d) { return d.name == l.arg; });
            if (it == w.drawn.end()) throw std::runtime_error("window script: no widget \"" + l.arg + "\" drawn");
            PushClick(it->rect.x + it->rect.w / 2, it->rect.y + it->rect.h / 2);
        } else if (l.verb == "shot") {
            w.shot = l.arg;
        } else if (l.verb == "quit") {
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        ++w.next;
    }
    const bool driving = model_.driving.present && (model_.overlay == Overlay::None || model_.overlay == Overlay::Pause);
    SDL_Event e;
    for (;;) {
        const double wait = SecondsToNextFrame();
        if (!SDL_WaitEventTimeout(&e, std::max(0, static_cast<int>(wait * 1000)))) {
            if (SecondsToNextFrame() <= 0) break;
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: w.quit = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (e.key.repeat) break;
                w.keys[e.key.keysym.scancode] = down;
                if (KeyCode k; EngineKey(e.key.keysym.sym, k)) down ? in.Press(k) : in.Release(k);
                if (!down) break;
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_q) w.quit = true;
                if (driving) {
                    if (char c = KeyChar(k)) KeyboardDriver::Action(c);
                } else {
                    if (k == SDLK_TAB || k == SDLK_DOWN || k == SDLK_RIGHT) MoveFocus((SDL_GetModState() & KMOD_SHIFT) ? -1 : 1);
                    if (k == SDLK_UP || k == SDLK_LEFT) MoveFocus(-1);
                    if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) PressFocused();
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // The mouse is finger 0; it reaches the game as a touch, and a release over a
                // widget taps it.
                const Vector3 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y), 0};
                auto finger = std::find_if(in.touches.begin(), in.touches.end(), [](const Touch& t) { return t.fingerId == 0; });
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    in.touches.push_back({0, at, Vector3::zero(), Touch::Phase::Began});
                } else if (e.type == SDL_MOUSEMOTION && finger != in.touches.end()) {
                    const Vector3 m{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), 0};
                    finger->deltaPosition = finger->deltaPosition + (m - finger->position);
                    finger->position = m;
                    finger->phase = Touch::Phase::Moved;
                } else if (e.type == SDL_MOUSEBUTTONUP) {
                    if (finger != in.touches.end()) finger->phase = Touch::Phase::Ended;
                    const SDL_Point p{e.button.x, e.button.y};
                    for (const auto& d : w.drawn)
                        if (SDL_PointInRect(&p, &d.rect)) {
                            if (d.action) KeyboardDriver::Action(d.action);
                            else if (d.button >= 0 && d.button < static_cast<int>(model_.screen.buttons.size()))
                                Tap(model_.screen.buttons[static_cast<std::size_t>(d.button)]);
                            break;
                        }
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(w.window, &ww, &wh);
                const Vector3 at{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), 0};
                const int id = static_cast<int>(e.tfinger.fingerId) + 1;
                auto t = std::find_if(in.touches.begin(), in.touches.end(), [&](const Touch& x) { return x.fingerId == id; });
                if (e.type == SDL_FINGERDOWN) in.touches.push_back({id, at, Vector3::zero(), Touch::Phase::Began});
                else if (t != in.touches.end()) {
                    t->deltaPosition = t->deltaPosition + (at - t->position);
                    t->position = at;
                    t->phase = e.type == SDL_FINGERUP ? Touch::Phase::Ended : Touch::Phase::Moved;
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) w.pads.push_back(pad);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const float v = static_cast<float>(e.caxis.value) / 32767.0f;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) w.padSteer = std::fabs(v) < 0.15f ? 0 : v;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) w.padThrottle = v;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) w.padThrottle = -v;
                w.padActive = std::fabs(w.padSteer) > 0 || std::fabs(w.padThrottle) > 0.05f;
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN: {
                const auto b = e.cbutton.button;
                if (b == SDL_CONTROLLER_BUTTON_START) KeyboardDriver::Action('p');
                else if (driving && b == SDL_CONTROLLER_BUTTON_Y) KeyboardDriver::Action('r');
                else if (!driving && b == SDL_CONTROLLER_BUTTON_A) PressFocused();
                else if (b == SDL_CONTROLLER_BUTTON_B) BackKey();
                else if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN || b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) MoveFocus(1);
                else if (b == SDL_CONTROLLER_BUTTON_DPAD_UP || b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) MoveFocus(-1);
                break;
            }
            default: break;
        }
    }
    const bool* k = w.keys;
    if (w.padActive)
        driver_.Set(w.padThrottle, w.padSteer);
    else
        driver_.Hold(k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP], k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN],
                     k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT], k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]);
    FrameStarted();
    return !w.quit;
}

void WindowFront::Draw(const ViewModel& m) {
    Impl& w = *impl_;
    SDL_Renderer* r = w.renderer;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(r, &width, &height);
    w.drawn.clear();
    w.shown = m.screen.Title() + "\n" + m.notice;
    w.panel = {0, 0, 0, 0};
    w.marks = nlohmann::ordered_json::object();
    const int scale = std::max(2, std::min(width, height) / 240);
    const int line = (kGlyphHeight + 3) * scale;

    if (m.driving.present) {
        const DrivingView& d = m.driving;
        const View v{d.truck.x, d.truck.z, static_cast<float>(std::min(width, height)) / kViewMetres, width, height};
        w.Colour(kGround);
        SDL_RenderClear(r);
        // The road's edge against the "Land" first, the road over it.
        for (const auto& b : d.roads) Quad(r, v, b, kLandEdge, 0.8f);
        for (const auto& b : d.roads) Quad(r, v, b, kRoad);
        for (const auto& b : d.water) Quad(r, v, b, kWater);
        for (const auto& b : d.rocks) Quad(r, v, b, kRock);
        if (d.hasPickup) Quad(r, v, d.pickup, kPickup);
        for (const auto& b : d.coins) Quad(r, v, {b.x, b.z, 1, 1, 0.785f}, kCoin);
        for (const auto& cp : d.checkpoints)
            Ring(r, v, cp.x, cp.z, cp.radius, cp.armed ? kArmed : cp.finish ? kFinish : kCheck, cp.armed ? 4 : 2);
        for (const auto& b : d.traffic) Quad(r, v, b, kTraffic);
        for (const auto& b : d.computerCars) Quad(r, v, b, kComputer);
        // A recorded run's truck, see-through, under the player's.
        if (d.hasGhost) {
            Quad(r, v, d.ghost, kTruck, 0, 90);
            const SDL_FPoint g = v.At(d.ghost.x, d.ghost.z);
            w.marks["ghost"] = {g.x, g.y};
        }
        Quad(r, v, d.truck, kTruck);
        // The cab end shows the heading.
        const float s = std::sin(d.truck.heading), c = std::cos(d.truck.heading);
        const float nose = d.truck.halfLength * 0.8f;
        Quad(r, v, {d.truck.x + s * nose, d.truck.z + c * nose, d.truck.halfWidth * 0.8f, d.truck.halfLength * 0.15f, d.truck.heading}, kNose);
        for (const auto& b : d.cargo) Quad(r, v, b, kCargo);

        const SDL_FPoint t = v.At(d.truck.x, d.truck.z);
        // The rear of the truck: its bed, where the load's colour is not.
        const SDL_FPoint rear = v.At(d.truck.x - s * d.truck.halfLength * 0.95f, d.truck.z - c * d.truck.halfLength * 0.95f);
        w.marks["speedKmh"] = m.hud.speedKmh;
        w.marks["truck"] = {t.x, t.y};
        w.marks["truckRear"] = {rear.x, rear.y};
        w.marks["cargo"] = nlohmann::ordered_json::array();
        for (const auto& b : d.cargo) {
            const SDL_FPoint p = v.At(b.x, b.z);
            w.marks["cargo"].push_back({p.x, p.y});
        }
        w.marks["checkpoints"] = nlohmann::ordered_json::array();
        for (const auto& cp : d.checkpoints) {
            const SDL_FPoint p = v.At(cp.x, cp.z);
            w.marks["checkpoints"].push_back({{"at", {p.x, p.y}}, {"radius", cp.radius * v.scale}, {"armed", cp.armed}});
        }
        w.marks["roads"] = nlohmann::ordered_json::array();
        for (const auto& b : d.roads) {
            const SDL_FPoint p = v.At(b.x, b.z);
            w.marks["roads"].push_back({p.x, p.y});
        }

        // The HUD.
        const HudView& h = m.hud;
        w.Fill({0, 0, width, line * 2 + scale * 2}, kPanel, 200);
        w.Text(scale * 3, scale * 2, scale,
               fmt::format("{}   {:.0f} KM/H   RESETS {}   LOAD {}/{}", h.clock.empty() ? "-" : h.clock, h.speedKmh,
                           h.resetsLeft, h.piecesAboard, h.pieces));
        std::string second = h.mission;
        if (!h.lap.empty()) second += "   LAP " + h.lap;
        if (!h.position.empty()) second += "   " + h.position;
        w.Text(scale * 3, scale * 2 + line, scale, second);
    } else {
        w.Colour(kMenuBack);
        SDL_RenderClear(r);
    }

    // The screen's widgets: full screen for a menu, on a panel over the drive.
    const bool over = m.driving.present && m.overlay != Overlay::None;
    if (m.driving.present && m.overlay == Overlay::Pause) {
        w.Fill({0, 0, width, height}, {0, 0, 0}, 120);
        const int pw = std::min(width - 40, 100 * scale), ph = 60 * scale;
        w.panel = {(width - pw) / 2, (height - ph) / 2, pw, ph};
        w.Fill(w.panel, kPanel);
        w.Text(w.panel.x + (pw - Impl::TextWidth("PAUSED", scale * 2)) / 2, w.panel.y + 4 * scale, scale * 2, "PAUSED");
        const char* names[] = {"Resume (P)", "Retry (R)", "Exit (X)"};
        const char actions[] = {'p', 'r', 'x'};
        for (int i = 0; i < 3; ++i) {
            SDL_Rect b{w.panel.x + 8 * scale, w.panel.y + (20 + i * 13) * scale, pw - 16 * scale, 11 * scale};
            w.Fill(b, kButton);
            w.Text(b.x + 3 * scale, b.y + 2 * scale, scale, names[i]);
            w.drawn.push_back({b, names[i], -1, actions[i]});
        }
    } else if (!m.driving.present || over) {
        int x0 = 0, y0 = 0, pw = width, ph = height;
        if (over) {
            w.Fill({0, 0, width, height}, {0, 0, 0}, 110);
            pw = std::min(width - 40, 180 * scale);
            ph = std::min(height - 40, 150 * scale);
            x0 = (width - pw) / 2;
            y0 = (height - ph) / 2;
            w.panel = {x0, y0, pw, ph};
            w.Fill(w.panel, kPanel);
        }
        int y = y0 + 3 * scale;
        const std::string title = m.screen.heading.empty() ? m.screen.Title() : m.screen.heading;
        w.Text(x0 + 4 * scale, y, scale * 2, title);
        y += line * 2;
        if (over && !m.reward.empty() && m.overlay == Overlay::GameOver) {
            w.Text(x0 + 4 * scale, y, scale, "REWARD " + m.reward, kCoin);
            y += line;
        }
        for (const auto& text : m.screen.lines) {
            if (y > y0 + ph / 2) continue;
            w.Text(x0 + 4 * scale, y, scale, text);
            y += line;
        }
        y += scale * 2;
        // Every button of the screen, whatever widget it is, in a grid.
        const int bw = std::max(60 * scale, std::min(110 * scale, (pw - 8 * scale) / 3));
        const int bh = 12 * scale, gap = 3 * scale;
        const int per = std::max(1, (pw - 8 * scale) / (bw + gap));
        const auto& buttons = m.screen.buttons;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const auto& b = buttons[i];
            const SDL_Rect rect{x0 + 4 * scale + static_cast<int>(i % static_cast<std::size_t>(per)) * (bw + gap),
                                y + static_cast<int>(i / static_cast<std::size_t>(per)) * (bh + gap), bw, bh};
            if (static_cast<int>(i) == focus_) w.Fill({rect.x - scale, rect.y - scale, rect.w + 2 * scale, rect.h + 2 * scale}, kFocus);
            w.Fill(rect, b.enabled ? kButton : kButtonOff);
            std::string label = b.Shown();
            const int fit = (rect.w - 4 * scale) / ((kGlyphWidth + 1) * scale);
            if (static_cast<int>(label.size()) > fit) label.resize(static_cast<std::size_t>(std::max(0, fit)));
            w.Text(rect.x + 2 * scale, rect.y + 3 * scale, scale, label);
            w.drawn.push_back({rect, b.name, static_cast<int>(i), 0});
        }
    }

    // Along the bottom, over whatever is there.
    if (!m.notice.empty()) {
        const auto lines = WrapText(
            m.notice, static_cast<std::size_t>(std::max(1, (width - 6 * scale) / ((kGlyphWidth + 1) * scale))));
        const int h = static_cast<int>(lines.size()) * line + 2 * scale;
        const SDL_Rect bar{0, height - h, width, h};
        w.Fill(bar, kNotice);
        for (std::size_t i = 0; i < lines.size(); ++i)
            w.Text(scale * 3, bar.y + 2 * scale + static_cast<int>(i) * line, scale, lines[i]);
        w.marks["notice"] = {{"text", m.notice}, {"rect", {bar.x, bar.y, bar.w, bar.h}}};
    }

    if (!w.shot.empty()) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width * 3) == 0 &&
            WritePng(w.shot, width, height, rgb)) {
            nlohmann::ordered_json j = w.marks;
            j["screen"] = m.screen.Title();
            j["overlay"] = OverlayName(m.overlay);
            j["size"] = {width, height};
            if (w.panel.w) j["panel"] = {w.panel.x, w.panel.y, w.panel.w, w.panel.h};
            j["widgets"] = nlohmann::ordered_json::array();
            for (const auto& d : w.drawn)
                j["widgets"].push_back({{"name", d.name}, {"rect", {d.rect.x, d.rect.y, d.rect.w, d.rect.h}}});
            std::ofstream(w.shot + ".json") << j.dump(1) << "\n";
        } else {
            fmt::print(stderr, "window: the screenshot {} failed: {}\n", w.shot, SDL_GetError());
        }
        w.shot.clear();
    }
    SDL_RenderPresent(r);
}

}  // namespace kh::app
