#include "AppCommand.h"

#include <fmt/core.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <memory>

#include "AppSession.h"
#include "FrontOptions.h"
#include "OptionChecks.h"
#include "Runtime.h"
#include "Sandbox.h"
#include "content/DesignerData.h"
#include "content/Scenes.h"
#include "platform/FileIO.h"
#include "platform/Settings.h"
#include "state/RecordFile.h"

namespace kh::app {

namespace {

// "PlayButton,,BackButton": CLI11 would drop the empty name, so the text is split here.
const CLI::Validator kPressList(
    [](std::string& s) {
        return s.empty() || s.front() == ',' || s.back() == ',' || s.find(",,") != std::string::npos
                   ? "an empty name in \"" + s + "\": names are separated by single commas"
                   : std::string();
    },
    "NAME,NAME,...");

std::vector<std::string> SplitPresses(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        for (std::size_t at = 0; at <= t.size();) {
            const std::size_t comma = std::min(t.find(',', at), t.size());
            out.push_back(t.substr(at, comma - at));
            at = comma + 1;
        }
    return out;
}

// The scripted presses: the trial on a copy of the data folder, then the run. The real folder
// is locked from before the copy to the end, so that nothing changes it in between and a
// folder another process holds is refused before anything is tried.
int RunScripted(const CommonOptions& common, const AppOptions& opt) {
    // Bad designer data is named here: the trial would only fail quietly on it. The scenes
    // take settings (the test unlocks) as they are registered, so those come first.
    const std::string dataDir = DataDirReady(common.dataDir);
    Settings::LoadOverrides(dataDir);
    content::RegisterScenes();
    std::shared_ptr<FolderLock> hold;
    try {
        hold = FolderLock::Acquire(dataDir, state::kFolderLockWait);
    } catch (const FolderBusyError& e) {
        throw std::runtime_error(std::string("the profile was not saved: ") + e.what());
    } catch (const FolderLockError& e) {
        throw std::runtime_error(
            fmt::format("the profile was not saved: {}; nothing is saved while the data folder "
                        "cannot be locked",
                        e.what()));
    } catch (const FileError&) {
        // No lock file can be made in this folder, so no save either: the run says why.
    }
    {
        Sandbox sandbox(dataDir);
        AppOptions dry = opt;
        dry.quiet = true;
        dry.openLinks = false;
        if (RunAppSession(CommonOptions{sandbox.path()}, dry) == 2) return 2;
    }
    return RunAppSession(common, opt);
}

int RunApp(const CommonOptions& common, AppOptions opt) {
    // The view is drawn on the terminal device, so stdout may carry the JSON. Presses, or the
    // autopilot, asked for in the window are made there; the window then stays open to the player.
    const bool shownScript = opt.front == "window" && (!opt.presses.empty() || opt.autopilot);
    opt.interactive = !shownScript && opt.presses.empty() &&
                      (opt.front == "window" || (isatty(STDIN_FILENO) && (isatty(STDOUT_FILENO) || opt.json)));
    if (opt.presses.empty()) return RunAppSession(common, opt);
    try {
        return RunScripted(common, opt);
    } catch (const std::exception& e) {
        fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 1;
    }
}

}  // namespace

std::vector<Command> AppCommands(CLI::App& cli, CommonOptions& common) {
    auto opt = std::make_shared<AppOptions>();
    auto pressTexts = std::make_shared<std::vector<std::string>>();
    CLI::App* app = cli.add_subcommand(
        "app", "Run the app as a phone does: start-up, the menu scene, and every scene the game goes to from there");
    app->add_option("--press", *pressTexts,
                    "Widget names to press in order, comma-separated; \"back-key\" presses the hardware back key; "
                    "swipe:DX:DY, scroll:D, key:NAME, hold:NAME, release:NAME and slide:WIDGET:VALUE are input")
        ->check(kPressList);
    app->add_flag("--autopilot", opt->autopilot, "Start and drive every driving scene reached with our driver");
    app->add_flag("--json", opt->json, "Print one JSON object per screen change (and one per run)");
    app->add_flag("--open-links", opt->openLinks,
                  "Also hand each opened https or store address to the desktop's opener (xdg-open), as one argument");
    app->add_option("--seed", opt->seed, "Seed of the random numbers (default 1)")->check(kSeed);
    app->add_option("--max-seconds", opt->maxGameSeconds, "Give up a drive after this much game time (default 900)")
        ->check(kSeconds);
    app->add_flag("--log", opt->log, "Print the game's development log lines on stderr");
    AddFrontOptions(*app, opt->front, opt->windowScript);
    app->add_option("--record", opt->recordFile, "Write each run's replay to FILE, which keeps the last run");
    app->add_option("--ghost", opt->ghostFile,
                    "By hand in the window: draw the truck of the replay FILE beside yours on its level (else the "
                    "level's best run)");
    AddAdOptions(*app, opt->ads);
    return {{app, [&common, opt, pressTexts] {
                 opt->presses = SplitPresses(*pressTexts);
                 return RunApp(common, *opt);
             }}};
}

}  // namespace kh::app
