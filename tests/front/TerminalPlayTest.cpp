// The terminal view played by hand in tmux: keys by send-keys, the screen by capture-pane.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace {

std::string Shell(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

// A tmux server of the test's own, on its own socket, gone at the end.
class Tmux {
public:
    Tmux() : socket_("kh-front-" + std::to_string(getpid())) {}
    ~Tmux() { Shell(Cmd("kill-server") + " 2>/dev/null"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    std::string Cmd(const std::string& args) const { return "tmux -f /dev/null -L " + socket_ + " " + args; }
    void Start(const std::string& shellCommand) { Shell(Cmd("new-session -d -x 110 -y 40 \"" + shellCommand + "\"")); }
    void Keys(const std::string& keys) { Shell(Cmd("send-keys -t 0 " + keys)); }
    std::string Screen() { return Shell(Cmd("capture-pane -p -t 0")); }

private:
    std::string socket_;
};

struct Status {
    bool seen = false;
    int speed = 0, resets = 0, gas = 0, steer = 0, bearing = 0;
};

Status ReadStatus(const std::string& screen) {
    static const std::regex line(
        R"(speed (\d+) km/h  resets (\d+)  LOAD \d+/\d+  gas ([+-]\d+)% steer ([+-]\d+)%(?:.*next \d+ m, arrow ([+-]\d+) deg)?)");
    std::smatch m;
    Status s;
    if (!std::regex_search(screen, m, line)) return s;
    s.seen = true;
    s.speed = std::stoi(m[1]);
    s.resets = std::stoi(m[2]);
    s.gas = std::stoi(m[3]);
    s.steer = std::stoi(m[4]);
    s.bearing = m[5].matched ? std::stoi(m[5]) : 0;
    return s;
}

TEST(TerminalPlay, ThrottleAndSteeringHeldTogetherThroughTheCurveTheLogKeepsTheCheckpoints) {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
    kh::test::TempDir dir;
    Tmux tmux;
    tmux.Start(std::string("'") + KH_KRAVENHOLT_EXE + "' play --front terminal --level 1 --data-dir " + dir.path() +
               "; echo EXITED \\$?; stty -a; sleep 60");
    using namespace std::chrono;
    const auto start = steady_clock::now();
    std::string screen;
    bool together = false, toldCheckpoint = false, toldSteering = false;
    Status s;
    // A player reading the screen: half throttle, and steering towards the next checkpoint by
    // the bearing the status line shows, in the held steps the terminal keys give.
    while (steady_clock::now() - start < seconds(120)) {
        std::this_thread::sleep_for(milliseconds(150));
        screen = tmux.Screen();
        if (screen.find("checkpoint 3 passed") != std::string::npos) break;
        // The HUD's line: its word on a checkpoint while it shows, else the chosen steering.
        toldCheckpoint = toldCheckpoint || screen.find(">> CHECKPOINT 1 OF ") != std::string::npos;
        toldSteering = toldSteering || screen.find("on-screen steering: buttons") != std::string::npos;
        s = ReadStatus(screen);
        if (!s.seen) continue;
        if (s.gas < 50) tmux.Keys("w");
        if (s.gas > 50) tmux.Keys("s");
        const int want = s.bearing > 25 ? 100 : s.bearing > 6 ? 50 : s.bearing < -25 ? -100 : s.bearing < -6 ? -50 : 0;
        if (want > s.steer) tmux.Keys("d");
        if (want < s.steer) tmux.Keys("a");
        together = together || (s.gas > 0 && s.steer != 0 && s.speed > 0);
    }
    ASSERT_NE(screen.find("checkpoint 3 passed"), std::string::npos) << screen;
    EXPECT_TRUE(together) << "no frame drove with throttle and steering held at once";
    EXPECT_TRUE(toldCheckpoint) << "the HUD's word on the first checkpoint";
    EXPECT_TRUE(toldSteering);
    // The first checkpoint's line is still in the log pane after the later ones.
    EXPECT_NE(screen.find("checkpoint 1 passed"), std::string::npos) << screen;
    EXPECT_NE(screen.find("checkpoint 2 passed"), std::string::npos) << screen;
    s = ReadStatus(screen);
    EXPECT_TRUE(s.seen) << screen;
    EXPECT_GT(s.speed, 0) << screen;
    EXPECT_EQ(s.resets, 2) << screen;

    // Ctrl-C ends the run; the terminal is back in its own mode and the run's lines are printed.
    tmux.Keys("C-c");
    for (int i = 0; i < 50 && screen.find("EXITED") == std::string::npos; ++i) {
        std::this_thread::sleep_for(milliseconds(100));
        screen = tmux.Screen();
    }
    ASSERT_NE(screen.find("EXITED 1"), std::string::npos) << screen;
    EXPECT_NE(screen.find("checkpoint 1 passed"), std::string::npos) << screen;
    EXPECT_NE(screen.find("level 1: unfinished"), std::string::npos) << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex(R"((^|\s)icanon\b)"))) << "still in the view's key mode\n"
                                                                            << screen;
    EXPECT_TRUE(std::regex_search(screen, std::regex(R"((^|\s)echo\b)"))) << screen;
}

// Waits until `done` holds for the pane (or about 30 s), and returns the last pane read.
std::string WaitFor(Tmux& tmux, const std::function<bool(const std::string&)>& done) {
    std::string screen;
    for (int i = 0; i < 300; ++i) {
        screen = tmux.Screen();
        if (done(screen)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return screen;
}

// The rows above the log pane's rule, and the rows of the log pane.
std::pair<std::string, std::string> ViewAndLog(const std::string& screen) {
    const auto rule = screen.find("\n-----");
    if (rule == std::string::npos) return {screen, ""};
    return {screen.substr(0, rule), screen.substr(rule)};
}

// An ad, an opened address and a share print their lines while the terminal view is up: they
// go to its log pane, and the screen above stays as drawn (its title on the first row).
TEST(TerminalPlay, AdLinkAndShareLinesGoToTheLogPaneAndLeaveTheScreenWhole) {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
    kh::test::TempDir dir;
    Tmux tmux;
    tmux.Start(std::string("'") + KH_KRAVENHOLT_EXE + "' app --front terminal --data-dir " + dir.path() + "; sleep 60");
    auto firstRow = [](const std::string& screen) { return screen.substr(0, screen.find('\n')); };
    auto at = [&](const std::string& title, const std::string& logged) {
        return WaitFor(tmux, [&](const std::string& screen) {
            return firstRow(screen).find(title) != std::string::npos &&
                   ViewAndLog(screen).second.find(logged) != std::string::npos;
        });
    };
    std::string screen =
        WaitFor(tmux, [&](const std::string& s) { return firstRow(s).find("KRAVENHOLT") != std::string::npos; });
    ASSERT_NE(firstRow(screen).find("KRAVENHOLT"), std::string::npos) << screen;
    struct Step {
        const char* keys;
        const char* title;   // the screen after the keys
        const char* logged;  // the line they print
        const char* shown;   // a caption the screen still shows
    } steps[] = {
        {"Enter", "SELECT MODE", "menu interstitial", "LEVEL CAMPAIGN"},           // PLAY: an ad is asked for
        {"BTab BTab Enter", "KRAVENHOLT", "menu interstitial", "PRIVACY POLICY"},  // BACK to the main menu
        {"Tab Tab Enter", "KRAVENHOLT", "opens https://", "PRIVACY POLICY"},       // RATE US opens the store page
        {"Tab Tab Tab Tab Tab Tab Tab Enter", "KRAVENHOLT", "share sheet:", "LEADERBOARD"},  // SHARE
    };
    for (const auto& step : steps) {
        tmux.Keys(step.keys);
        screen = at(step.title, step.logged);
        const auto [view, log] = ViewAndLog(screen);
        EXPECT_NE(firstRow(screen).find(step.title), std::string::npos) << step.keys << "\n" << screen;
        EXPECT_NE(log.find(step.logged), std::string::npos) << step.keys << "\n" << screen;
        EXPECT_NE(view.find(step.shown), std::string::npos) << step.keys << "\n" << screen;
        for (const char* line : {"interstitial", "banner:", "opens ", "share sheet"})
            EXPECT_EQ(view.find(line), std::string::npos)
                << "\"" << line << "\" over the screen after " << step.keys << "\n"
                << screen;
    }
    tmux.Keys("q");
}

TEST(TerminalPlay, KeysFromAPipeWithJsonPrintOnlyTheJson) {
    kh::test::TempDir dir;
    // Throttle, steering, the pause: the view's announcements and the run's lines stay off stdout.
    const auto r =
        kh::test::RunKravenholtFed("play --json --max-seconds 2 --data-dir " + dir.path(), "(printf wwdp; sleep 4)");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    ASSERT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["result"], "unfinished");
}

// A save that fails while the app is played by hand is told on screen, and the app ends with 1.
TEST(TerminalPlay, AFailedSaveIsShownOnScreenAndEndsTheAppWithOne) {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
    kh::test::TempDir dir;
    const std::string problems = kh::test::OnSmallDisk(dir.path(), [&]() -> std::string {
        for (const char* first : {"save show", "save show --promo"})
            if (kh::test::RunKravenholt(std::string(first) + " --data-dir " + dir.path()).exitCode != 0)
                return "no profile";
        if (!kh::test::FillDisk(dir.path())) return "the disk could not be filled";
        Tmux tmux;  // its server starts here, on the small disk's side
        tmux.Start(std::string("'") + KH_KRAVENHOLT_EXE + "' app --front terminal --data-dir " + dir.path() +
                   "; echo EXITED \\$?; sleep 60");
        const auto awaitText = [&](const std::string& text) {
            std::string screen;
            for (int i = 0; i < 600 && screen.find(text) == std::string::npos; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                screen = tmux.Screen();
            }
            return screen;
        };
        std::string screen = awaitText("KRAVENHOLT");
        if (screen.find("KRAVENHOLT") == std::string::npos) return "no menu:\n" + screen;
        tmux.Keys("Enter");  // the play button, focused first: the menu's first ad chance saves
        // The notice may take more than one line: read them as one.
        const auto joined = [](std::string text) {
            std::replace(text.begin(), text.end(), '\n', ' ');
            return text;
        };
        screen = awaitText("NOT BEING SAVED");
        if (joined(screen).find("No space left on device") == std::string::npos) return "no notice:\n" + screen;
        tmux.Keys("q");
        awaitText("EXITED");
        screen = joined(Shell(tmux.Cmd("capture-pane -p -J -t 0")));  // the message as one line, wrapped or not
        if (screen.find("EXITED 1") == std::string::npos ||
            screen.find("kravenholt app: the profile was not saved: ") == std::string::npos)
            return "not ended with 1 and the reason:\n" + screen;
        return "";
    });
    if (problems == "SKIP") GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(problems, "");
}

// Keys typed in the view as a player types them (throttle, a curve, the camera, a reset, a
// pause and its end, then Q) make a replay that plays headless as it ended.
TEST(TerminalPlay, KeysTypedInTheViewMakeAReplayThatEndsAsRecordedHeadless) {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps installs it)";
    kh::test::TempDir dir;
    const std::string replay = dir.file("typed.replay");
    Tmux tmux;
    tmux.Start(std::string("'") + KH_KRAVENHOLT_EXE + "' play --front terminal --level 1 --record " + replay +
               " --data-dir " + dir.path() + "; echo EXITED \\$?; sleep 60");
    using namespace std::chrono;
    std::string screen = WaitFor(tmux, [](const std::string& sc) { return ReadStatus(sc).seen; });
    ASSERT_TRUE(ReadStatus(screen).seen) << screen;
    const struct {
        const char* keys;
        int ms;
    } typed[] = {{"w", 800}, {"w d", 800}, {"a", 500}, {"c", 500}, {"r", 1000}, {"p", 800}, {"p", 500}, {"q", 0}};
    for (const auto& t : typed) {
        tmux.Keys(t.keys);
        std::this_thread::sleep_for(milliseconds(t.ms));
    }
    screen = WaitFor(tmux, [](const std::string& sc) { return sc.find("EXITED") != std::string::npos; });
    ASSERT_NE(screen.find("EXITED 1"), std::string::npos) << "quit before the finish\n" << screen;
    const auto replayed = kh::test::RunKravenholt("play --replay " + replay);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("replay: ended as recorded"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("reset 1"), std::string::npos) << "the typed reset, pressed again\n" << replayed.out;
}

}  // namespace
