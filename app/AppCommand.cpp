#include "AppCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

#include "AppSession.h"
#include "FrontOptions.h"
#include "platform/Application.h"

namespace kh::app {

namespace {

namespace fs = std::filesystem;

// A copy of the data folder's records and settings in a fresh temporary folder, removed at
// the end: the scripted presses are tried there first, so a bad one saves nothing.
class Sandbox {
public:
    explicit Sandbox(const std::string& from) {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("kravenholt-app-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
        for (const char* name : {"GameState.Gd", "Promodata.Gd", "settings.json"}) {
            std::error_code ec;
            if (fs::exists(fs::path(from) / name, ec)) fs::copy_file(fs::path(from) / name, path_ / name);
        }
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

int RunApp(const CommonOptions& common, AppOptions opt) {
    // The view is drawn on the terminal device, so stdout may carry the JSON.
    // Presses, or the autopilot, asked for in the window are made there; the window then stays
    // open to the player.
    const bool shownScript = opt.front == "window" && (!opt.presses.empty() || opt.autopilot);
    opt.interactive = !shownScript && opt.presses.empty() &&
                      (opt.front == "window" || (isatty(STDIN_FILENO) && (isatty(STDOUT_FILENO) || opt.json)));
    if (!opt.presses.empty()) {
        Sandbox sandbox(ResolveDataDir(common.dataDir));
        AppOptions dry = opt;
        dry.quiet = true;
        dry.openLinks = false;
        if (RunAppSession(CommonOptions{sandbox.path()}, dry) == 2) return 2;
    }
    return RunAppSession(common, opt);
}

}  // namespace

std::vector<Command> AppCommands(CLI::App& cli, CommonOptions& common) {
    auto opt = std::make_shared<AppOptions>();
    CLI::App* app = cli.add_subcommand(
        "app", "Run the app as a phone does: start-up, the menu scene, and every scene the game goes to from there");
    app->add_option("--press", opt->presses,
                    "Widget names to press in order, comma-separated; \"back-key\" presses the hardware back key; "
                    "swipe:DX:DY, scroll:D, key:NAME, hold:NAME, release:NAME and slide:WIDGET:VALUE are input")
        ->delimiter(',');
    app->add_flag("--autopilot", opt->autopilot, "Start and drive every driving scene reached with our driver");
    app->add_flag("--json", opt->json, "Print one JSON object per screen change (and one per run)");
    app->add_flag("--open-links", opt->openLinks,
                  "Also hand each opened https or store address to the desktop's opener (xdg-open), as one argument");
    app->add_option("--seed", opt->seed, "Seed of the random numbers (default 1)");
    app->add_option("--max-seconds", opt->maxGameSeconds, "Give up a drive after this much game time (default 900)");
    app->add_flag("--log", opt->log, "Print the game's development log lines on stderr");
    AddFrontOptions(*app, opt->front, opt->windowScript);
    AddAdOptions(*app, opt->ads);
    return {{app, [&common, opt] { return RunApp(common, *opt); }}};
}

}  // namespace kh::app
