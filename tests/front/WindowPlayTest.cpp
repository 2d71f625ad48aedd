// The window under Xvfb: from the main menu into level 1 by synthetic mouse and key events,
// a few seconds of driving, the pause; the screenshots are checked for what they must show
// and kept in front-artefacts/ of the build folder (build/<preset>/front-artefacts).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include <zlib.h>

#include "content/ContentDir.h"
#include "support/RunCommand.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Reads the window's own screenshots: 8-bit RGB, unfiltered rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    explicit Picture(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::vector<unsigned char> d((std::istreambuf_iterator<char>(f)), {});
        auto u32 = [&](std::size_t at) { return (d[at] << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3]; };
        std::vector<unsigned char> packed;
        for (std::size_t at = 8; at + 8 <= d.size();) {
            const std::size_t n = static_cast<std::size_t>(u32(at));
            const std::string type(d.begin() + static_cast<long>(at) + 4, d.begin() + static_cast<long>(at) + 8);
            if (type == "IHDR") {
                width = u32(at + 8);
                height = u32(at + 12);
            }
            if (type == "IDAT") packed.insert(packed.end(), d.begin() + static_cast<long>(at) + 8, d.begin() + static_cast<long>(at + 8 + n));
            at += 12 + n;
        }
        std::vector<unsigned char> raw(static_cast<std::size_t>(width * 3 + 1) * static_cast<std::size_t>(height));
        uLongf size = raw.size();
        if (width <= 0 || uncompress(raw.data(), &size, packed.data(), packed.size()) != Z_OK) {
            width = height = 0;
            return;
        }
        for (int y = 0; y < height; ++y) {
            const auto* row = raw.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width * 3 + 1) + 1;
            rgb.insert(rgb.end(), row, row + static_cast<std::ptrdiff_t>(width) * 3);
        }
    }
    Rgb At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const auto* p = rgb.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels of colour `c` within `radius` of (x, y).
    int Near(double x, double y, int radius, Rgb c) const {
        int n = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) n += At(static_cast<int>(x) + dx, static_cast<int>(y) + dy) == c;
        return n;
    }
    int InRect(const nlohmann::json& r, Rgb c) const {
        int n = 0;
        for (int y = r[1].get<int>(); y < r[1].get<int>() + r[3].get<int>(); ++y)
            for (int x = r[0].get<int>(); x < r[0].get<int>() + r[2].get<int>(); ++x) n += At(x, y) == c;
        return n;
    }
};

// The window's palette.
constexpr Rgb kTruck{220, 30, 30}, kCargo{250, 200, 90}, kRoad{150, 120, 80}, kArmed{255, 60, 220},
    kButton{70, 90, 140}, kText{255, 255, 255}, kPanel{30, 30, 40}, kGround{70, 110, 50}, kNotice{150, 20, 20};

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0; }

// The app (or `command`) in the window under Xvfb, played by `script`; what it printed, and its
// exit status.
std::pair<int, std::string> RunWindow(const std::string& script, const std::string& dataDir,
                                      const std::string& env = "", const std::string& command = "app") {
    // The X11 and GL driver libraries keep allocations that LeakSanitizer reports from unloaded
    // modules; our own code's leaks are found by every other test under the sanitizers.
    // -noreset: a server that resets as the app leaves signals xvfb-run again, and if that lands
    // while it cleans up, it exits 5 and leaves the server running.
    const std::string cmd = env +
                            " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            "timeout -k 10 180 xvfb-run -a -s '-screen 0 1280x800x24 -noreset' '" +
                            std::string(KH_KRAVENHOLT_EXE) + "' " + command + " --front window --window-script '" +
                            script + "' --data-dir '" + dataDir + "' 2>&1";
    std::string printed;
    int status = -1;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) printed.append(buf.data(), n);
        status = pclose(p);
    }
    return {status, printed};
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

nlohmann::json Marks(const fs::path& shot) {
    std::ifstream f(shot.string() + ".json");
    return f ? nlohmann::json::parse(f) : nlohmann::json();
}

TEST(WindowPlay, FromTheMenuIntoLevelOneDrivingAndPausedTheScreenshotsShowWhatMatters) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = fs::path(KH_KRAVENHOLT_EXE).parent_path().parent_path() / "front-artefacts";
    fs::create_directories(out);
    for (const char* name : {"menu.png", "driving.png", "pause.png"}) fs::remove(out / name);
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\n"
                             "shot " << (out / "menu.png").string() << "\n"
                             "click PlayButton\n"
                             "until MODE_SELCT_MENU\n"
                             "click LevelCampaignButton\n"
                             "until ENVIORNMENT_SELECTION\n"
                             "click Level1\n"
                             "until VEHICLE_MENU\n"
                             "click PlayButton\n"
                             "until start panel\n"
                             "tap Return\n"
                             "until driving\n"
                             "down W\n"
                             "wait 1.5\n"
                             "down D\n"
                             "wait 0.4\n"
                             "up D\n"
                             "wait 1.5\n"
                             "shot " << (out / "driving.png").string() << "\n"
                             "up W\n"
                             "tap P\n"
                             "until pause menu\n"
                             "wait 0.3\n"
                             "shot " << (out / "pause.png").string() << "\n"
                             "quit\n";
    const auto [status, printed] = RunWindow(script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("start"), std::string::npos) << "the run started\n" << printed;

    // The main menu: its play button is drawn, with its caption.
    const Picture menu((out / "menu.png").string());
    const auto menuMarks = Marks(out / "menu.png");
    ASSERT_GT(menu.width, 0) << printed;
    EXPECT_EQ(menuMarks["screen"], "UIScene · MAIN_MENU");
    const nlohmann::json* play = nullptr;
    for (const auto& w : menuMarks["widgets"])
        if (w["name"] == "PlayButton") play = &w;
    ASSERT_TRUE(play) << menuMarks.dump();
    EXPECT_GT(menu.InRect((*play)["rect"], kButton), 100);
    EXPECT_GT(menu.InRect((*play)["rect"], kText), 20) << "the caption";

    // Driving: the truck where it is, its load on it, the road, the armed checkpoint's ring.
    const Picture drive((out / "driving.png").string());
    const auto m = Marks(out / "driving.png");
    ASSERT_GT(drive.width, 0);
    EXPECT_EQ(m["overlay"], "none");
    EXPECT_GT(m["speedKmh"].get<double>(), 3) << "it drove";
    EXPECT_GT(drive.Near(m["truckRear"][0], m["truckRear"][1], 1, kTruck), 0) << m.dump();
    ASSERT_FALSE(m["cargo"].empty());
    for (const auto& piece : m["cargo"]) EXPECT_GT(drive.Near(piece[0], piece[1], 1, kCargo), 0) << piece;
    int roadsSeen = 0;
    for (const auto& r : m["roads"]) roadsSeen += drive.Near(r[0], r[1], 3, kRoad) > 0;
    EXPECT_GT(roadsSeen, 0);
    int rings = 0;
    for (const auto& cp : m["checkpoints"]) {
        if (!cp["armed"]) continue;
        const double x = cp["at"][0], y = cp["at"][1], r = cp["radius"];
        rings += drive.Near(x + r - 1, y, 2, kArmed) > 0 && drive.Near(x - r + 1, y, 2, kArmed) > 0;
    }
    EXPECT_EQ(rings, 1) << "one armed checkpoint, drawn as its ring";

    // Paused: the panel with its title over a darkened drive.
    const Picture pause((out / "pause.png").string());
    const auto pm = Marks(out / "pause.png");
    ASSERT_GT(pause.width, 0);
    EXPECT_EQ(pm["overlay"], "pause");
    ASSERT_TRUE(pm.contains("panel"));
    EXPECT_GT(pause.InRect(pm["panel"], kPanel), 1000);
    EXPECT_GT(pause.InRect(pm["panel"], kText), 50) << "PAUSED and the keys";
    EXPECT_EQ(pause.Near(5, pause.height - 5, 2, kGround), 0) << "the drive behind is darkened";
}

// A save that fails while the app is played by hand is told on screen, and the app ends with 1.
TEST(WindowPlay, AFailedSaveIsShownOnScreenAndEndsTheAppWithOne) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir, work;
    const std::string shot = work.file("notice.png"), script = work.file("window.script");
    // The menu's first ad chance saves the profile: then the disk is full.
    std::ofstream(script) << "until MAIN_MENU\nclick PlayButton\nuntil NOT BEING SAVED\nshot " << shot << "\nquit\n";
    const std::string problems = kh::test::OnSmallDisk(dir.path(), [&]() -> std::string {
        for (const char* first : {"save show", "save show --promo"})
            if (kh::test::RunKravenholt(std::string(first) + " --data-dir " + dir.path()).exitCode != 0)
                return "no profile";
        if (!kh::test::FillDisk(dir.path())) return "the disk could not be filled";
        const auto [status, printed] = RunWindow(script, dir.path());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
            return "exit status " + std::to_string(status) + "\n" + printed;
        return printed.find("kravenholt app: the profile was not saved: ") == std::string::npos
                   ? "not said:\n" + printed
                   : "";
    });
    if (problems == "SKIP") GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs CAP_SYS_ADMIN)";
    EXPECT_EQ(problems, "");
    const Picture picture(shot);
    const auto marks = Marks(shot);
    ASSERT_GT(picture.width, 0) << problems;
    ASSERT_TRUE(marks.contains("notice")) << marks.dump();
    const std::string text = marks["notice"]["text"];
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
    EXPECT_GT(picture.InRect(marks["notice"]["rect"], kNotice), 1000);
    EXPECT_GT(picture.InRect(marks["notice"]["rect"], kText), 50) << "the message itself";
}

// By hand the revive offer waits for the player's answer on its dialog, and a retry after a
// loss is a run of its own in the log. Level 1 here turns its road aside, with water straight
// ahead of the start, so throttle alone loses the run.
TEST(WindowPlay, TheReviveOfferWaitsForThePlayersAnswerAndARetryIsLoggedAsARunOfItsOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir;
    const fs::path content = dir.file("content");
    fs::create_directories(content);
    fs::copy(fs::path(kh::content::ContentDir()) / "data", content / "data", fs::copy_options::recursive);
    const fs::path levels = content / "data" / "offroad_levels.json";
    nlohmann::json design = nlohmann::json::parse(std::ifstream(levels));
    nlohmann::json& level = design["levels"][0];
    level["start"] = {{"position", {0, 0, -5}}, {"heading", 0}};
    level["checkpoints"] = {{{"position", {40, 0, -5}}}};
    level["finish"] = {{"position", {80, 0, -5}}};
    level["water"] = {{{"position", {0, 0.02, 22}}, {"size", {30, 1.5, 16}}}};
    level["rocks"] = level["coins"] = nlohmann::json::array();
    std::ofstream(levels) << design.dump();
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\n"
                             "click PlayButton\n"
                             "until MODE_SELCT_MENU\n"
                             "click LevelCampaignButton\n"
                             "until ENVIORNMENT_SELECTION\n"
                             "click Level1\n"
                             "until VEHICLE_MENU\n"
                             "click PlayButton\n"
                             "until start panel\n"
                             "tap Return\n"
                             "until driving\n"
                             "down W\n"
                             "until revive\n"
                             "wait 0.5\n"
                             "click NoReviveButton\n"
                             "until game over\n"
                             "wait 1.5\n"
                             "click RetryButton\n"
                             "until start panel\n"
                             "tap Return\n"
                             "until revive\n"
                             "wait 0.5\n"
                             "click NoReviveButton\n"
                             "until game over\n"
                             "quit\n";
    const auto [status, printed] =
        RunWindow(script, dir.path() + "/data", "KRAVENHOLT_CONTENT_DIR='" + content.string() + "'");
    EXPECT_EQ(status, 0) << printed;
    EXPECT_EQ(Count(printed, "revive offer"), 0) << "the app answered for the player\n" << printed;
    EXPECT_EQ(Count(printed, "start        clock"), 2) << printed;
    EXPECT_EQ(Count(printed, "lost         clock"), 2) << printed;
}

// The level's best run, kept in the data folder, drives beside the player as a see-through
// truck: here a recorded careful drive of level 1 goes off while the player's truck stands.
TEST(WindowPlay, TheLevelsBestRunDrivesBesideThePlayerAsAGhost) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir;
    fs::create_directories(dir.file("ghosts"));
    fs::copy_file(std::string(KH_TEST_DATA_DIR) + "/replays/careful.replay", dir.file("ghosts/level-1.replay"));
    const std::string shot = dir.file("ghost.png"), script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\nclick PlayButton\nuntil MODE_SELCT_MENU\nclick LevelCampaignButton\n"
                             "until ENVIORNMENT_SELECTION\nclick Level1\nuntil VEHICLE_MENU\nclick PlayButton\n"
                             "until start panel\ntap Return\nuntil driving\nwait 5\nshot "
                          << shot << "\nquit\n";
    const auto [status, printed] = RunWindow(script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    const Picture picture(shot);
    const auto m = Marks(shot);
    ASSERT_GT(picture.width, 0) << printed;
    ASSERT_TRUE(m.contains("ghost")) << m.dump();
    const double dx = m["ghost"][0].get<double>() - m["truck"][0].get<double>(),
                 dy = m["ghost"][1].get<double>() - m["truck"][1].get<double>();
    EXPECT_GT(dx * dx + dy * dy, 30.0 * 30.0) << "the ghost drove on\n" << m.dump();
    // The truck's red, mixed with what lies under it.
    const Rgb under = picture.At(m["ghost"][0].get<int>(), m["ghost"][1].get<int>());
    EXPECT_GT(under.r, under.g + 40) << under.r << " " << under.g << " " << under.b;
    EXPECT_NE(under, kTruck) << "see-through";
}

// A replay watched in the window at real time: the window's keys do not reach the game, so
// the run still ends as recorded.
TEST(WindowPlay, AReplayInTheWindowTakesNoKeysAndEndsAsRecorded) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir;
    const std::string replay = dir.file("run.replay"), script = dir.file("window.script");
    const auto recorded =
        kh::test::RunKravenholt("play --autopilot --max-seconds 3 --record " + replay + " --data-dir " + dir.path());
    ASSERT_EQ(recorded.exitCode, 1) << "a run given up after 3 s\n" << recorded.out;
    std::ofstream(script) << "until driving\ntap R\nwait 0.3\ntap P\nwait 0.3\ntap C\ndown W\nwait 5\n";
    const auto [status, printed] = RunWindow(script, dir.path(), "", "play --replay '" + replay + "'");
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("replay: ended as recorded"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("reset 1"), std::string::npos) << printed;
}

}  // namespace
