#include "AppSession.h"

#include <nlohmann/json.hpp>
#include <fmt/core.h>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Autopilot.h"
#include "FrameLoop.h"
#include "FrontEnd.h"
#include "LogRoute.h"
#include "RunWatcher.h"
#include "Runtime.h"
#include "ScreenView.h"
#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/DesignerData.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "content/SoundData.h"
#include "platform/Address.h"
#include "platform/Application.h"
#include "platform/DesktopOpener.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "promo/PromoDataController.h"
#include "replay/Ghost.h"
#include "replay/InputLog.h"
#include "replay/Keeper.h"
#include "replay/Recorder.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

constexpr int kQuietFrames = 150;        // 3 s of game time without a visible change: settled
// 400 s of game time at the headless step; Settle throws when it is used up.
constexpr int kMaxSettleFrames = 20000;

// A type of its own so that RunAppSession can tell a bad press, code 2, from other runtime errors,
// code 1.
struct BadPress : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* ModeWord(GAME_MODES m) {
    return m == GAME_MODES::LEVEL ? "level" : m == GAME_MODES::MOUNTAIN_LEVELS ? "mountain" : "free";
}

class AppSession {
public:
    AppSession(const CommonOptions& common, const AppOptions& opt)
        : opt_(opt), log_(opt.log && !opt.quiet), rt_(common.dataDir) {
        if (!opt.ghostFile.empty()) replay::CheckGhostFile(opt.ghostFile);
        StartUp();
        // The dry run of the presses keeps nothing.
        if (!opt.quiet) {
            keeper_ = std::make_unique<replay::Keeper>(opt.recordFile, rt_.dataDir());
            recorder_ = std::make_unique<replay::Recorder>(
                replay::SessionSetup{opt.seed, opt.ads.behaviour, opt.ads.net, opt.ads.revive, !opt.interactive});
            recorder_->finished = [this](const replay::Replay& r) { keeper_->Keep(r); };
            loop_.Record(recorder_.get());
        }
    }
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    int Run() {
        AwaitProfileOwner();
        // A profile that cannot be saved from the start (a folder another process holds, a
        // file left alone) is refused before the player is shown a fresh one.
        if (std::string problem = SaveProblem(true); !problem.empty()) throw std::runtime_error(problem);
        if (opt_.interactive) return RunInteractive();
        // Scripted presses (and the autopilot's drives) in the window: each frame polls it, paced
        // to real time, and draws; then the window is the player's.
        if (!opt_.quiet && FrontChoiceNamed(opt_.front) == FrontChoice::Window) {
            front_ = MakeFrontEnd({FrontChoice::Window, opt_.json, opt_.windowScript});
            loop_.SetFront(front_.get());
            shown_ = true;
        }
        const int code = RunScripted();
        if (!shown_ || code != 0 || Quitting()) return code;
        shown_ = false;
        return RunInteractive();
    }

private:
    // The app-start state, the objects that live for the whole app run, then the menu scene.
    void StartUp() {
        // The project's six quality levels; the game picks 1 or 5 by the profile's setting.
        rt_.engine().app().qualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        content::RegisterScenes();
        content::PrepareAllScenes();  // the menus can reach every scene: bad designer data fails here
        if (opt_.interactive) content::SoundDesigns();  // the front end's sounds
        if (opt_.openLinks) rt_.engine().app().urlOpener = DesktopOpener();
        Random::InitState(opt_.seed);
        rt_.engine().Build([] {
            auto& analytics = GameObject::Create("Analytics");
            analytics.AddComponent<AnalyticsScript>();
            GameObject::DontDestroyOnLoad(analytics);
            GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>();
        });
        AdOptions ads = opt_.ads;
        // By hand the player answers on the dialog, also after presses made in the window,
        // which is the player's from then on; the autopilot's runs are answered for it.
        ads.answerRevive = opt_.autopilot || (!opt_.interactive && opt_.front != "window");
        ads_ = std::make_unique<AdsRun>(rt_.engine(), ads, opt_.seed, [this](const std::string& l) { Say(l); });
        loop_.Watch(*ads_);
        // The promo owner lives for the whole app run too; the profile owner is the menu
        // scene's to create.
        if (!PromoDataController::Instance) GameObject::Instantiate(content::PromoOwnerPrefab());
        SceneManager::LoadScene(MConstants::MenuScene);
    }

    // By hand the lines go to the front end's log pane: printed over a terminal view they
    // would scramble it.
    void Say(const std::string& line) {
        if (opt_.json || opt_.quiet) return;
        BeforeReport();
        if (front_)
            front_->Log(line);
        else
            fmt::print("{}\n", line);
    }

    // The menu scene's first frame creates the profile owner.
    void AwaitProfileOwner() {
        for (int i = 0; i < 10 && !PlayerDataController::Instance; ++i) Step();
    }

    // What the printout shows as done must be on disk: the saves handed over so far settle
    // first (so a kill right after the line loses nothing it showed). Scripted, a failed save
    // ends the app; by hand it stays on screen.
    void BeforeReport() {
        std::string problem = SaveProblem(true);
        if (problem.empty()) return;
        if (!opt_.interactive) throw std::runtime_error(problem);
        Notice(problem);
    }

    void Notice(const std::string& problem) {
        if (!notice_.empty()) return;
        notice_ = problem;
        constexpr std::string_view kHead = "YOUR PROGRESS IS NOT BEING SAVED. ";
        std::string text = std::string(kHead) + problem;
        text[kHead.size()] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text[kHead.size()])));  // "The ..."
        if (front_) front_->ShowNotice(std::move(text));
    }

    bool Quitting() const { return Engine::Current().app().quitRequested || playerQuit_; }

    void Step() {
        // Scripted in the window, each frame also reads its input and draws it.
        if (shown_ && !loop_.Poll()) playerQuit_ = true;
        loop_.Step();
        if (shown_) loop_.Draw();
    }

    // The runs' replays are written, or why not is told (a --record file not written fails the app).
    void KeepReplays() {
        if (!recorder_) return;
        recorder_->Stop();
        if (std::string ghost = keeper_->GhostProblem(); !ghost.empty())
            fmt::print(stderr, "kravenholt app: {}\n", ghost);
        if (std::string problem = keeper_->RecordProblem(); !problem.empty()) throw std::runtime_error(problem);
    }

    // What left the app since the last look: opened addresses and shares.
    void ReportOutside() {
        const auto& app = rt_.engine().app();
        for (; urlsSeen_ < app.openedUrls.size(); ++urlsSeen_) {
            const std::string& url = app.openedUrls[urlsSeen_];
            // Escaped in both forms: a direction override in an address would turn the line round.
            if (opt_.json && !opt_.quiet) {
                BeforeReport();
                fmt::print("{}\n", nlohmann::ordered_json{{"opened", url}}.dump(-1, ' ', true));
            } else {
                Say("  opens " + PrintableAddress(url));
            }
        }
        for (; sharesSeen_ < app.shares.size(); ++sharesSeen_) {
            const SharedText& share = app.shares[sharesSeen_];
            if (opt_.json && !opt_.quiet) {
                BeforeReport();
                fmt::print("{}\n", nlohmann::ordered_json{{"shared", {{"subject", share.subject}, {"text", share.text}}}}.dump());
            } else {
                Say(fmt::format("  share sheet: subject \"{}\", text \"{}\"", share.subject, share.text));
            }
        }
    }

    // Prints the screen when something visible changed; true when it did.
    bool Observe() {
        ReportOutside();
        Screen s = ReadScreen();
        std::string key = s.Key();
        if (key == shownKey_) return false;
        shownKey_ = std::move(key);
        if (opt_.quiet) return true;
        BeforeReport();
        if (opt_.json)
            fmt::print("{}\n", s.ToJson().dump());
        else
            fmt::print("{}\n", s.Draw(-1));
        std::fflush(stdout);
        return true;
    }

    // Runs frames until nothing visible has changed for a while; drives any run reached.
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < kMaxSettleFrames && !Quitting(); ++i) {
            // Checked before the frame is run, so a start panel is driven instead of being waited
            // out as a still screen.
            if (opt_.autopilot && ReadScreen().layer == "start panel") {
                Drive();
                quiet = 0;
                continue;
            }
            Step();
            // A visible change starts the count again: one that comes after 149 still frames means
            // waiting for another 150.
            quiet = Observe() ? 0 : quiet + 1;
            if (quiet >= kQuietFrames) return;
        }
        if (!Quitting()) throw std::runtime_error("the screen never settled");
    }

    // "swipe:DX:DY", "scroll:D", "key:NAME", "hold:NAME", "release:NAME", "slide:WIDGET:VALUE";
    // false when `name` is no input press.
    bool InputPress(const std::string& name) {
        const auto colon = name.find(':');
        if (colon == std::string::npos) return false;
        const std::string kind = name.substr(0, colon), rest = name.substr(colon + 1);
        InputState& in = rt_.engine().input();
        auto number = [&](const std::string& text) {
            std::size_t used = 0;
            float v = 0;
            try {
                v = std::stof(text, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != text.size() || !std::isfinite(v))
                throw BadPress("\"" + name + "\": \"" + text + "\" is not a number");
            return v;
        };
        if (kind == "swipe") {
            const auto c = rest.find(':');
            if (c == std::string::npos) throw BadPress("\"" + name + "\": a swipe is swipe:DX:DY");
            Say("> " + name);
            in.Swipe(number(rest.substr(0, c)), number(rest.substr(c + 1)));
            Step();
            in.Lift();
            return true;
        }
        if (kind == "scroll") {
            Say("> " + name);
            in.Scroll(number(rest));
            return true;
        }
        if (kind == "key" || kind == "hold" || kind == "release") {
            const auto key = KeyNamed(rest);
            if (!key) throw BadPress("\"" + name + "\": unknown key; keys: R, LeftShift, Escape, Space, Return");
            Say("> " + name);
            if (kind != "release") in.Press(*key);
            if (kind != "hold") in.Release(*key);
            return true;
        }
        if (kind == "slide") {
            const auto c = rest.rfind(':');
            const std::string widget = c == std::string::npos ? rest : rest.substr(0, c);
            GameObject* o = GameObject::Find(widget);
            Slider* slider = o ? o->GetComponent<Slider>() : nullptr;
            if (!slider || c == std::string::npos)
                throw BadPress(fmt::format("no slider \"{}\" on this screen ({}); a slide is slide:WIDGET:VALUE",
                                           widget, ReadScreen().Title()));
            const float value = number(rest.substr(c + 1));
            Say(fmt::format("> slide {} to {:.2f}",
                            ReadScreen().heading == "SETTINGS" ? "the sensitivity" : "the slider", value));
            replay::InputLog::Slide(*o, value);
            slider->SetValue(value);
            return true;
        }
        return false;
    }

    static std::optional<KeyCode> KeyNamed(const std::string& k) {
        static const std::pair<const char*, KeyCode> keys[] = {{"R", KeyCode::R},
                                                               {"LeftShift", KeyCode::LeftShift},
                                                               {"Escape", KeyCode::Escape},
                                                               {"Space", KeyCode::Space},
                                                               {"Return", KeyCode::Return}};
        for (const auto& [n, code] : keys)
            if (k == n) return code;
        return std::nullopt;
    }

    void Press(const std::string& name) {
        if (InputPress(name)) return;
        if (name == kBackKey) {
            Say("> back key");
            InputState& in = rt_.engine().input();
            in.Press(KeyCode::Escape);
            Step();
            in.Release(KeyCode::Escape);
            return;
        }
        const Screen s = ReadScreen();
        const ScreenButton* b = s.Find(name);
        if (!b || !b->button)
            throw BadPress(
                fmt::format("no button \"{}\" on this screen ({}); its buttons: {}", name, s.Title(), s.ButtonNames()));
        // Said as the player reads the button, not by its name.
        // A panel that is its own start button reads by its hint ("TAP TO START").
        Say("> tap " + (b->caption.size() > 32 && !b->details.empty() ? b->details.front() : b->caption));
        Button* target = b->button.get();
        if (b->coveredBy) {
            Say(fmt::format("  the tap lands on {}, which lies over {}", b->coverCaption, b->caption));
            target = b->coveredBy.get();
        }
        // A replay taps what did something: a tap that was ignored changed nothing.
        if (target->Press())
            replay::InputLog::Tap(target->gameObject());
        else
            Say(fmt::format("  {} ignores the tap", b->caption));
    }

    // Starts the run on its start panel and lets the autopilot drive it to the game-over screen.
    void Drive() {
        Press("MissionInfo");
        RunWatcher watcher([this](const std::string& l) { Say("  " + l); });
        Autopilot pilot;
        const double start = Time::time();
        const std::string scene = SceneManager::GetActiveScene().name;
        for (;;) {
            pilot.Drive(static_cast<float>(FrameLoop::kHeadlessFrame));
            Step();
            if (SceneManager::GetActiveScene().name != scene) return;
            if (watcher.Observe()) break;
            if (Time::time() - start > opt_.maxGameSeconds)
                throw std::runtime_error(
                    fmt::format("the run did not end in {:.0f} s of game time", opt_.maxGameSeconds));
        }
        const int level = MConstants::CurrentLevelNumber;
        const auto& p = PlayerDataController::Instance->playerData;
        // The game-over screen opens, pays and saves in its first frames.
        for (int i = 0; i < 60; ++i) Step();
        RunSummary r = watcher.Summary(ModeWord(MConstants::CurrentGameMode), level, p.CurrentSelectedVehicle);
        if (opt_.json && !opt_.quiet) {
            BeforeReport();
            nlohmann::ordered_json j;
            j["scene"] = scene;
            j["run"] = r.ToJson();
            fmt::print("{}\n", j.dump());
        }
        Say(fmt::format("  run: {} mode, level {}: {}{}, clock {}, reward {}, cash +{}, xp +{}", r.mode, r.level,
                        r.won ? "won" : "lost", r.ending.empty() ? "" : " (" + r.ending + ")", r.clock, r.reward,
                        r.cash, r.experience));
        Observe();
    }

    int RunScripted() {
        Settle();
        for (const auto& name : opt_.presses) {
            if (Quitting()) break;
            Press(name);
            Settle();
        }
        if (Quitting()) Say("the app quits");
        if (!opt_.quiet) BeforeReport();  // the last presses' saves decide the exit code too
        KeepReplays();
        return 0;
    }

    // Played by hand in the window or the terminal view, until the app quits or the player does.
    int RunInteractive() {
        if (!front_) front_ = MakeFrontEnd({FrontChoiceNamed(opt_.front), opt_.json, opt_.windowScript});
        loop_.SetFront(front_.get());
        replay::ShowGhost(*front_, opt_.ghostFile, rt_.dataDir());
        std::unique_ptr<RunWatcher> watcher;
        int scene = -1;
        while (!Quitting() && loop_.Poll()) {
            Step();
            // Each driving scene loaded is watched, so every run's lines reach the log: a retry
            // loads the same scene again and is a run of its own.
            const Scene& now = SceneManager::GetActiveScene();
            // The watcher looks from the scene's first frame on, when the flags of the run
            // before have been cleared.
            if (now.buildIndex != scene) {
                scene = now.buildIndex;
                watcher.reset();
                if (now.name != MConstants::MenuScene)
                    watcher = std::make_unique<RunWatcher>([this](const std::string& l) { front_->Log(l); });
            } else if (watcher) {
                watcher->Observe();
            }
            // Shown as soon as a write has failed, without waiting for the ones under way.
            if (notice_.empty())
                if (std::string problem = SaveProblem(false); !problem.empty()) Notice(problem);
            loop_.Draw();
            if (opt_.json)
                Observe();
            else
                ReportOutside();  // into the log pane
        }
        BeforeReport();  // the run's lines are printed as the view closes
        loop_.SetFront(nullptr);
        front_.reset();
        if (!notice_.empty()) throw std::runtime_error(notice_);
        KeepReplays();
        return 0;
    }

    AppOptions opt_;
    LogRoute log_;
    std::size_t urlsSeen_ = 0;
    std::size_t sharesSeen_ = 0;
    Runtime rt_;
    std::unique_ptr<AdsRun> ads_;
    FrameLoop loop_{rt_.engine(), !opt_.interactive};
    std::string shownKey_;
    std::string notice_;  // by hand: the failed save on screen
    std::unique_ptr<FrontEnd> front_;
    bool shown_ = false;       // scripted in the window: Step polls and draws it
    bool playerQuit_ = false;  // the player closed the window meanwhile
    std::unique_ptr<replay::Keeper> keeper_;
    std::unique_ptr<replay::Recorder> recorder_;  // after the keeper, whose writers it feeds
};

}  // namespace

int RunAppSession(const CommonOptions& common, const AppOptions& options) {
    try {
        // Built inside the try, so a failure in StartUp also becomes an exit code.
        AppSession session(common, options);
        return session.Run();
    } catch (const BadPress& e) {
        fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 2;
    } catch (const std::invalid_argument& e) {  // a bad --ads text or device setting
        fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        // Quiet mutes code 1 alone; the messages for code 2 are printed even in the dry run, since
        // RunApp stops there and no second run would repeat them.
        if (!options.quiet) fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 1;
    }
}

}  // namespace kh::app
