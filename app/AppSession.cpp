#include "AppSession.h"

#include <chrono>
#include <fcntl.h>
#include <fmt/core.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "Autopilot.h"
#include "KeyboardDriver.h"
#include "LogRoute.h"
#include "RunWatcher.h"
#include "Runtime.h"
#include "ScreenView.h"
#include "ads/AdsManager.h"
#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/DesignerData.h"
#include "content/Owners.h"
#include "content/Scenes.h"
#include "menu/MainMenuManager.h"
#include "menu/OutOfCashMenu.h"
#include "platform/Random.h"
#include "platform/vehicle/VehicleSettings.h"
#include "promo/PromoDataController.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

constexpr double kHeadlessFrame = 0.02;  // one physics step per frame
constexpr int kQuietFrames = 150;        // 3 s of game time without a visible change: settled
constexpr int kMaxSettleFrames = 20000;

struct BadPress : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const char* ModeWord(GAME_MODES m) {
    return m == GAME_MODES::LEVEL ? "level" : m == GAME_MODES::MOUNTAIN_LEVELS ? "mountain" : "free";
}

// Menu keys in a terminal: arrows and Tab move, Enter presses, Esc is the back key.
class MenuKeys {
public:
    enum class Key { None, Next, Previous, Enter, Back, Quit };

    MenuKeys() {
        if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios raw = saved_;
            raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            raw_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        } else {
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        }
    }
    ~MenuKeys() {
        if (raw_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
    }
    MenuKeys(const MenuKeys&) = delete;
    MenuKeys& operator=(const MenuKeys&) = delete;

    std::vector<Key> Read() {
        std::vector<Key> keys;
        char buf[64];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (c == 27 && i + 2 < n && buf[i + 1] == '[') {
                const char arrow = buf[i + 2];
                i += 2;
                keys.push_back(arrow == 'A' || arrow == 'D' ? Key::Previous : Key::Next);
            } else if (c == 27) {
                keys.push_back(Key::Back);
            } else if (c == '\t') {
                keys.push_back(Key::Next);
            } else if (c == '\n' || c == '\r' || c == ' ') {
                keys.push_back(Key::Enter);
            } else if (c == 'q' || c == 'Q') {
                keys.push_back(Key::Quit);
            }
        }
        return keys;
    }

private:
    termios saved_{};
    bool raw_ = false;
};

class AppSession {
public:
    AppSession(const CommonOptions& common, const AppOptions& opt)
        : opt_(opt), log_(opt.log && !opt.quiet), rt_(common.dataDir, opt.interactive ? std::make_unique<SteadyClock>() : nullptr) {
        StartUp();
    }
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    int Run() { return opt_.interactive ? RunInteractive() : RunScripted(); }

private:
    // The app-start state, the objects that live for the whole app run, then the menu scene.
    void StartUp() {
        MainMenuManager::ResetHandOverFlags();
        VehicleSettings::ResetToInitial();
        OutOfCashMenu::isCarBuy = false;
        AdsManager::isUnLockLevel = AdsManager::isRevive = AdsManager::IsDoubleCoin = false;
        // The project's six quality levels; the game picks 1 or 5 by the profile's setting.
        rt_.engine().app().qualityNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
        content::RegisterScenes();
        Random::InitState(opt_.seed);
        rt_.engine().Build([] {
            auto& analytics = GameObject::Create("Analytics");
            analytics.AddComponent<AnalyticsScript>();
            GameObject::DontDestroyOnLoad(analytics);
            GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>();
        });
        // The promo owner lives for the whole app run too; the profile owner is the menu
        // scene's to create.
        if (!PromoDataController::Instance) GameObject::Instantiate(content::PromoOwnerPrefab());
        SceneManager::LoadScene(MConstants::MenuScene);
    }

    void Say(const std::string& line) {
        if (!opt_.json && !opt_.quiet) fmt::print("{}\n", line);
    }

    bool Quitting() const { return Engine::Current().app().quitRequested; }

    void Step() {
        if (opt_.interactive)
            rt_.engine().RunFrame();
        else
            rt_.engine().Step(kHeadlessFrame);
    }

    // Prints the screen when something visible changed; true when it did.
    bool Observe() {
        Screen s = ReadScreen();
        std::string key = s.Key();
        if (key == shownKey_) return false;
        shownKey_ = std::move(key);
        if (opt_.quiet) return true;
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
            if (opt_.autopilot && ReadScreen().layer == "start panel") {
                Drive();
                quiet = 0;
                continue;
            }
            Step();
            quiet = Observe() ? 0 : quiet + 1;
            if (quiet >= kQuietFrames) return;
        }
        if (!Quitting()) throw std::runtime_error("the screen never settled");
    }

    void Press(const std::string& name) {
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
            throw BadPress(fmt::format("no button \"{}\" on this screen ({}); its buttons: {}", name, s.Title(),
                                       s.ButtonNames()));
        Say("> press " + name);
        Button* target = b->button.get();
        if (b->coveredBy) {
            Say(fmt::format("  the tap lands on {}, which lies over {}", b->coveredBy->gameObject().name, name));
            target = b->coveredBy.get();
        }
        if (!target->Press()) Say(fmt::format("  {} ignores the tap", target->gameObject().name));
    }

    // Starts the run on its start panel and lets the autopilot drive it to the game-over screen.
    void Drive() {
        Press("MissionInfo");
        RunWatcher watcher([this](const std::string& l) { Say("  " + l); });
        Autopilot pilot;
        const double start = Time::time();
        const std::string scene = SceneManager::GetActiveScene().name;
        for (;;) {
            pilot.Drive(static_cast<float>(kHeadlessFrame));
            Step();
            if (SceneManager::GetActiveScene().name != scene) return;
            if (watcher.Observe()) break;
            if (Time::time() - start > opt_.maxGameSeconds)
                throw std::runtime_error(fmt::format("the run did not end in {:.0f} s of game time", opt_.maxGameSeconds));
        }
        const int level = MConstants::CurrentLevelNumber;
        const auto& p = PlayerDataController::Instance->playerData;
        // The game-over screen opens, pays and saves in its first frames.
        for (int i = 0; i < 60; ++i) Step();
        RunSummary r = watcher.Summary(ModeWord(MConstants::CurrentGameMode), level, p.CurrentSelectedVehicle);
        if (opt_.json && !opt_.quiet) {
            nlohmann::ordered_json j;
            j["scene"] = scene;
            j["run"] = r.ToJson();
            fmt::print("{}\n", j.dump());
        }
        Say(fmt::format("  run: {} mode, level {}: {}{}, clock {}, reward {}, cash +{}, xp +{}", r.mode, r.level,
                        r.won ? "won" : "lost", r.ending.empty() ? "" : " (" + r.ending + ")", r.clock, r.reward, r.cash,
                        r.experience));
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
        return 0;
    }

    int RunInteractive() {
        auto keys = std::make_unique<MenuKeys>();
        std::unique_ptr<KeyboardDriver> driving;
        int focus = 0;
        std::string header, drawn;
        while (!Quitting()) {
            Screen s = ReadScreen();
            if (s.layer == "driving" || s.layer == "pause menu") {
                if (!driving) {
                    keys.reset();
                    driving = std::make_unique<KeyboardDriver>();
                }
                if (!driving->Poll()) break;
                Step();
                continue;
            }
            if (driving) {
                driving.reset();
                keys = std::make_unique<MenuKeys>();
            }
            const std::string h = s.Title();
            if (h != header) {
                header = h;
                focus = 0;
            }
            const int count = static_cast<int>(s.buttons.size());
            bool quit = false;
            for (auto k : keys->Read()) {
                if (k == MenuKeys::Key::Quit) quit = true;
                if (count == 0) continue;
                if (k == MenuKeys::Key::Next) focus = (focus + 1) % count;
                if (k == MenuKeys::Key::Previous) focus = (focus + count - 1) % count;
                if (k == MenuKeys::Key::Enter) Press(s.buttons[static_cast<std::size_t>(focus)].name);
                if (k == MenuKeys::Key::Back) Press(kBackKey);
            }
            if (quit) break;
            const std::string view = s.Draw(count ? focus : -1);
            if (view != drawn) {
                drawn = view;
                fmt::print("\x1b[H\x1b[2J{}\n  arrows/Tab move, Enter presses, Esc is the back key, Q quits\n", view);
                std::fflush(stdout);
            }
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return 0;
    }

    AppOptions opt_;
    LogRoute log_;
    Runtime rt_;
    std::string shownKey_;
};

}  // namespace

int RunAppSession(const CommonOptions& common, const AppOptions& options) {
    try {
        AppSession session(common, options);
        return session.Run();
    } catch (const BadPress& e) {
        fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        if (!options.quiet) fmt::print(stderr, "kravenholt app: {}\n", e.what());
        return 1;
    }
}

}  // namespace kh::app
