#include "WindowFront.h"

#include <fmt/core.h>
#include <fstream>
#include <sstream>

#include "WindowImpl.h"
#include "content/ContentDir.h"
#include "content/UiLayout.h"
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

// Every picture the canvases can name, by sprite: the icons and the other art of ui.json.
std::vector<std::pair<std::string, std::string>> ArtFiles() {
    const content::UiDesign& d = content::UiLayout();
    const std::string dir = content::ContentDir() + "/";
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, icon] : d.icons) files.emplace_back(name, dir + icon.file);
    for (const auto& [name, file] : d.pictures) files.emplace_back(name, dir + file);
    return files;
}

// The font, the art and the canvas pass over them (throws when one cannot be read).
void OpenCanvas(WindowFront::Impl& w) {
    const std::string& font = content::UiLayout().font;
    w.font = std::make_unique<FontMetrics>(font);
    w.sprites = std::make_unique<Sprites>(ArtFiles());
    w.painter = std::make_unique<GlPainter>(*w.overlay, *w.sprites, font);
    w.canvas = std::make_unique<render::CanvasPass>(*w.font);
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
        OpenCanvas(w);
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
    return std::unique_ptr<WindowFront>(new WindowFront(std::move(impl)));
}

WindowFront::WindowFront(std::unique_ptr<Impl> impl) : FrontEnd(kFrame, kFrame), impl_(std::move(impl)) {
    impl_->painter->special = [this](std::string_view sprite, const Rect& r) { return DrawMapWidget(sprite, r); };
}

WindowFront::~WindowFront() {
    if (!impl_->json)
        for (const auto& l : impl_->log) fmt::print("{}\n", l);
}

void WindowFront::Log(const std::string& line) { impl_->log.push_back(line); }

void WindowFront::Draw(const ViewModel& m) {
    Impl& w = *impl_;
    int width = 0, height = 0, units = 0, unitsHigh = 0;
    SDL_GL_GetDrawableSize(w.window, &width, &height);
    SDL_GetWindowSize(w.window, &units, &unitsHigh);
    w.pixels = units > 0 ? static_cast<float>(width) / static_cast<float>(units) : 1;
    w.minimap = {};
    if (!w.shot.empty()) w.marks = nlohmann::ordered_json::object();
    w.sceneDrawn = w.scene->Draw(width, height);
    w.overlay->Begin(width, height);
    // With no camera (a cover between scenes) the menus' night blue.
    if (!w.sceneDrawn)
        w.painter->Plate({0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, {24, 40, 66, 255},
                         {8, 14, 28, 255});
    w.canvas->Layout(width, height);
    DrawCanvas(m, width, height);
    if (!m.notice.empty()) DrawNotice(m.notice, width, height);
    w.overlay->End();
    // What `until` looks for (only while the test hook waits): the screen's title, the notice
    // and every text drawn.
    if (w.next < w.script.size()) {
        w.shown = m.screen.Title() + "\n" + m.notice;
        for (const auto& t : w.canvas->texts())
            if (!t.hidden) w.shown.append("\n").append(t.text->text);
    }
    if (!w.shot.empty()) TakeShot(m, width, height);
    SDL_GL_SwapWindow(w.window);
}

}  // namespace kh::app
