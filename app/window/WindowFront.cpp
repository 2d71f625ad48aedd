#include "WindowFront.h"

#include <fmt/core.h>
#include <fstream>
#include <sstream>

#include "BitmapFont.h"
#include "WindowImpl.h"
#include "platform/Engine.h"
#include "platform/Settings.h"

namespace kh::app {

namespace {

constexpr double kFrame = 1.0 / 60;
std::string g_error;

bool ReadScript(const std::string& path, std::vector<ScriptLine>& script) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        ScriptLine l;
        words >> l.verb;
        std::getline(words >> std::ws, l.arg);
        if (!l.verb.empty() && l.verb[0] != '#') script.push_back(l);
    }
    return true;
}

// The "render_scale" setting: a share from 0.25 to 1, or "auto" (half on a software rasteriser,
// whose every pixel costs CPU, whole on a GPU).
float RenderScale() {
    const std::string s = Settings::Get("render_scale");
    if (s != "auto") {
        try {
            return std::stof(s);
        } catch (const std::exception&) {
            throw std::runtime_error("the render_scale setting is no number: " + s);
        }
    }
    return render::SceneRenderer::SoftwareGl() ? 0.5f : 1.0f;
}

// A GL 3.3 core context on a new window; false (with g_error) when there is none.
bool OpenGlWindow(WindowFront::Impl& w) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w.window = SDL_CreateWindow("Kravenholt", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL);
    if (w.window) w.gl = SDL_GL_CreateContext(w.window);
    if (!w.gl) {
        g_error = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
        return false;
    }
    // Paced by the front end's own beat, not the display's.
    SDL_GL_SetSwapInterval(0);
    try {
        w.scene = std::make_unique<render::SceneRenderer>();
        w.overlay = std::make_unique<Overlay2D>();
        w.scene->SetScale(RenderScale());
    } catch (const std::exception& e) {
        g_error = e.what();
        return false;
    }
    return true;
}

}  // namespace

double Seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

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

std::string WindowFront::Error() { return g_error; }

std::unique_ptr<WindowFront> WindowFront::Open(const std::string& scriptPath, bool json) {
    auto impl = std::make_unique<Impl>();
    impl->json = json;
    if (!scriptPath.empty() && !ReadScript(scriptPath, impl->script)) {
        g_error = "cannot read the window script " + scriptPath;
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        g_error = SDL_GetError();
        return nullptr;
    }
    if (!OpenGlWindow(*impl)) return nullptr;
    impl->drawn.reserve(64);
    return std::unique_ptr<WindowFront>(new WindowFront(std::move(impl)));
}

WindowFront::WindowFront(std::unique_ptr<Impl> impl) : FrontEnd(kFrame, kFrame), impl_(std::move(impl)) {}

WindowFront::~WindowFront() {
    if (!impl_->json)
        for (const auto& l : impl_->log) fmt::print("{}\n", l);
}

void WindowFront::Log(const std::string& line) { impl_->log.push_back(line); }

void WindowFront::Draw(const ViewModel& m) {
    Impl& w = *impl_;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(w.window, &width, &height);
    w.drawnCount = 0;
    w.panel = w.minimap = {};
    if (!w.shot.empty()) w.marks = nlohmann::ordered_json::object();
    w.sceneDrawn = w.scene->Draw(width, height);
    const int scale = std::max(2, std::min(width, height) / 240);
    w.overlay->Begin(width, height);
    if (!w.sceneDrawn) w.overlay->Fill({0, 0, width, height}, kMenuBack);
    if (m.driving.present) {
        DrawMinimap(m.driving, width, height);
        DrawHud(m, width, height, scale);
    }
    if (m.driving.present && m.overlay == Overlay::Pause)
        DrawPause(width, height, scale);
    else if (!m.driving.present || m.overlay != Overlay::None)
        DrawScreen(m, width, height, scale);
    if (!m.notice.empty()) DrawNotice(m.notice, width, height, scale);
    w.overlay->End();
    // What `until` looks for: the screen's title and the notice (only while the test hook waits).
    if (w.next < w.script.size()) w.shown = m.screen.Title() + "\n" + m.notice;
    if (!w.shot.empty()) TakeShot(m, width, height);
    SDL_GL_SwapWindow(w.window);
}

}  // namespace kh::app
