// The window under Xvfb with Mesa's software GL: the menus, the garage and drives by synthetic
// mouse and key events (and the autopilot); the screenshots, with the picture of which renderer
// covers each pixel, are checked for what they must show and kept in front-artefacts/ of the
// build folder (build/<preset>/front-artefacts).
#include <gtest/gtest.h>

#include <cmath>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "content/ContentDir.h"
#include "support/RunCommand.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/WindowRun.h"

namespace {

using namespace kh::test;  // NOLINT(google-build-using-namespace): the window run's helpers

bool StartsWith(const nlohmann::json& s, const char* prefix) { return s.get<std::string>().rfind(prefix, 0) == 0; }
auto Material(const char* name) {
    return [name](const nlohmann::json& r) { return r["material"] == name; };
}
bool OfTruck(const nlohmann::json& r) { return StartsWith(r["root"], "Truck_"); }

// The minimap keeps the top-down drawing: the truck where it is, its load, the road, the armed
// checkpoint's ring.
void ExpectMinimap(const Picture& pic, const nlohmann::json& map) {
    ASSERT_TRUE(map.is_object()) << "a minimap is drawn";
    EXPECT_GT(pic.Near(map["truckRear"][0], map["truckRear"][1], 1, kTruck), 0) << map.dump();
    ASSERT_FALSE(map["cargo"].empty());
    for (const auto& piece : map["cargo"]) EXPECT_GT(pic.Near(piece[0], piece[1], 1, kCargo), 0) << piece;
    int roadsSeen = 0;
    for (const auto& r : map["roads"]) roadsSeen += pic.Near(r[0], r[1], 3, kRoad) > 0;
    EXPECT_GT(roadsSeen, 0);
    // The armed ring where it lies inside the map (how far the truck got by the shot depends on
    // the machine's frame rate, so the ring may be partly or wholly past the map's edge).
    const double bx = map["box"][0], by = map["box"][1], bw = map["box"][2], bh = map["box"][3];
    int armed = 0, armedPoints = 0, armedDrawn = 0;
    for (const auto& cp : map["checkpoints"]) {
        if (!cp["armed"]) continue;
        ++armed;
        const double x = cp["at"][0], y = cp["at"][1], r = cp["radius"];
        for (int i = 0; i < 32; ++i) {
            const double px = x + (r - 1) * std::cos(i * M_PI / 16), py = y + (r - 1) * std::sin(i * M_PI / 16);
            if (px < bx + 3 || px > bx + bw - 3 || py < by + 3 || py > by + bh - 3) continue;
            ++armedPoints;
            armedDrawn += pic.Near(px, py, 2, kArmed) > 0;
        }
    }
    EXPECT_EQ(armed, 1) << "one armed checkpoint";
    EXPECT_GE(armedDrawn * 2, armedPoints) << "the armed checkpoint drawn as its ring";
}

double Brightness(const Picture& p, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb c = p.At(x, y);
            sum += c.r + c.g + c.b;
        }
    return sum / (w * h * 3);
}

TEST(WindowPlay, FromTheMenuIntoLevelOneDrivingAndPausedTheScreenshotsShowWhatMatters) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = Artefacts();
    for (const char* name : {"menu.png", "driving.png", "pause.png"}) fs::remove(out / name);
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\n"
                             "shot "
                          << (out / "menu.png").string()
                          << "\n"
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
                             // Down the slope from the start and on up the hill beyond: nose down,
                             // the truck's tail rail would hide the load from the chase camera.
                             "wait 4\n"
                             "shot "
                          << (out / "driving.png").string()
                          << "\n"
                             "up W\n"
                             "tap P\n"
                             "until PAUSED\n"
                             "wait 0.3\n"
                             "shot "
                          << (out / "pause.png").string()
                          << "\n"
                             "quit\n";
    const auto [status, printed] = RunWindow("app", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("start"), std::string::npos) << "the run started\n" << printed;

    // The main menu: its play button is drawn, with its caption, over the showroom's truck.
    const Shot menu(out / "menu.png");
    ASSERT_GT(menu.colour.width, 0) << printed;
    EXPECT_EQ(menu.marks["screen"], "UIScene · MAIN_MENU");
    const nlohmann::json* play = WidgetIn(menu.marks, "PlayButton");
    ASSERT_TRUE(play) << menu.marks.dump();
    EXPECT_GT(menu.colour.CountIn((*play)["rect"], Orange),
              (*play)["rect"][2].get<double>() * (*play)["rect"][3].get<double>() / 2)
        << "its orange plate";
    EXPECT_GT(menu.colour.InRect((*play)["rect"], kText), 20) << "the caption";
    EXPECT_GT(std::get<0>(menu.Where([](const auto& r) { return r["root"] == "MenuShowroom" && r["material"] == "truck_paint"; })), 2000)
        << "the selected truck on its showroom spot";

    // The chase view: the truck in the lower middle with its load, the road ahead of it, sky above.
    const Shot drive(out / "driving.png");
    ASSERT_GT(drive.colour.width, 0);
    const int w = drive.colour.width, h = drive.colour.height;
    EXPECT_EQ(drive.marks["overlay"], "none");
    EXPECT_GT(drive.marks["speedKmh"].get<double>(), 3) << "it drove";
    const auto [truck, tx, ty] = drive.Where(OfTruck);
    EXPECT_GT(truck, 5000) << "the truck, seen from behind and above";
    EXPECT_GT(tx, w * 0.35);
    EXPECT_LT(tx, w * 0.65);
    EXPECT_GT(ty, h * 0.5) << "in the lower half";
    EXPECT_GT(std::get<0>(drive.Where([](const auto& r) { return StartsWith(r["name"], "Piece"); })), 100) << "its load";
    int truckTop = h;
    for (int y = 0; y < h && truckTop == h; ++y)
        for (int x = 0; x < w; ++x)
            if (const auto* r = drive.At(x, y); r && OfTruck(*r) && r->at("material") == "truck_paint") {
                truckTop = y;
                break;
            }
    EXPECT_GT(std::get<0>(drive.Where(Material("dirt_road"), 0, truckTop)), 2000) << "the road ahead, above the truck";
    int sky = 0, bluish = 0;
    for (int y = 70; y < h / 5; ++y)
        for (int x = 0; x < w; ++x)
            if (!drive.At(x, y)) {
                ++sky;
                const Rgb c = drive.colour.At(x, y);
                bluish += c.b > c.r;
            }
    EXPECT_GT(sky, w * (h / 5 - 70) / 4) << "sky above the horizon";
    EXPECT_GT(bluish, sky / 2);
    // The armed checkpoint is marked where the camera sees it.
    ASSERT_TRUE(drive.marks["armedCheckpoint"].is_array()) << "ahead of the camera";
    const double ax = drive.marks["armedCheckpoint"][0];
    int marker = 0;
    for (int y = 0; y < h; ++y)
        for (int x = std::max(0, static_cast<int>(ax) - 80); x < std::min(w, static_cast<int>(ax) + 80); ++x)
            if (const auto* r = drive.At(x, y); r && r->at("material") == "armed_marker") ++marker;
    EXPECT_GT(marker, 50) << "the marker over the armed checkpoint, at x " << ax;
    const auto dirt = drive.Mean(Material("dirt"));
    EXPECT_LT(std::min({dirt[0], dirt[1], dirt[2]}), 170) << "off-road ground is no snow";
    ExpectMinimap(drive.colour, drive.marks["minimap"]);

    // Paused: the panel with its title over a darkened drive.
    const Picture pause((out / "pause.png").string());
    const auto pm = Marks(out / "pause.png");
    ASSERT_GT(pause.width, 0);
    EXPECT_EQ(pm["overlay"], "pause");
    const nlohmann::json* panel = WidgetIn(pm, "Panel");
    ASSERT_TRUE(panel) << pm.dump();
    EXPECT_GT(pause.CountIn((*panel)["rect"], NightBlue), 10000);
    EXPECT_GT(pause.InRect((*panel)["rect"], kText), 500) << "PAUSED and its buttons' captions";
    EXPECT_LT(Brightness(pause, 0, h / 2, w / 4, h / 4), Brightness(drive.colour, 0, h / 2, w / 4, h / 4) * 0.75)
        << "the drive behind is darkened";
}

// The mouse held on the HUD's gas pedal (where the HUD lays it out) is a finger on it: the truck
// drives from level 1's start to its first checkpoint, and the HUD's line tells so.
TEST(WindowPlay, TheMouseHeldOnTheGasPedalDrivesToTheFirstCheckpoint) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = Artefacts();
    fs::remove(out / "pedal.png");
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until driving\n"
                             "press DrivingControls/Gas\n"
                             "until 00 : 02\n"  // the run's clock, however slow the frames
                             "shot "
                          << (out / "pedal.png").string()
                          << "\n"
                             "until CHECKPOINT 1 OF\n"
                             "release\n"
                             "quit\n";
    const auto [status, printed] = RunWindow("play --level 1", script, dir.path());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "closed before the finish\n" << printed;
    EXPECT_NE(printed.find("checkpoint 1 passed"), std::string::npos) << printed;
    const Shot pedal(out / "pedal.png");
    ASSERT_GT(pedal.colour.width, 0) << printed;
    EXPECT_GT(pedal.marks["speedKmh"].get<double>(), 5) << "the gas held by the mouse drove it";
}

// The autopilot drives in the window (a snow map): the chase view, then the HUD's camera button
// to the hood view, where none of the truck's outside is drawn; the helper's culling distances
// hold; the snow map's ground is white.
TEST(WindowPlay, TheAutopilotInTheWindowTheHoodViewAndTheSnowMap) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = Artefacts();
    for (const char* name : {"snow-chase.png", "snow-hood.png"}) fs::remove(out / name);
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script");
    // Two seconds of the run's own clock, however slow the build draws its frames.
    std::ofstream(script) << "until driving\n"
                             "until 00 : 02\n"
                             "shot "
                          << (out / "snow-chase.png").string()
                          << "\n"
                             "click CameraButton\n"
                             "wait 0.3\n"
                             "shot "
                          << (out / "snow-hood.png").string()
                          << "\n"
                             "quit\n";
    const auto [status, printed] = RunWindow("play --mode mountain --level 1 --autopilot", script, dir.path());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "closed before the finish: an unfinished run\n" << printed;
    EXPECT_NE(printed.find("unfinished"), std::string::npos) << printed;
    const Shot chase(out / "snow-chase.png"), hood(out / "snow-hood.png");
    ASSERT_GT(chase.colour.width, 0) << printed;
    EXPECT_GT(chase.marks["speedKmh"].get<double>(), 3) << "the autopilot drove";
    EXPECT_GT(std::get<0>(chase.Where(OfTruck)), 5000);
    const auto snow = chase.Mean(Material("snow_ground"));
    EXPECT_GT(std::min({snow[0], snow[1], snow[2]}), 200) << "white ground";
    for (const auto* shot : {&chase, &hood})
        for (const auto& r : shot->marks["renderers"]) {
            const double reach = r["layer"] == 9 ? 100 : r["layer"] == 14 ? 150 : 1000;
            EXPECT_LE(r["distance"].get<double>(), reach) << r.dump();
        }
    ASSERT_GT(hood.colour.width, 0);
    EXPECT_EQ(std::get<0>(hood.Where([](const auto& r) { return OfTruck(r) && r["material"] != "hood_dashboard"; })), 0)
        << "no truck body from the driver's seat";
    EXPECT_GT(std::get<0>(hood.Where(Material("hood_dashboard"))), 1000) << "the dashboard instead";
}

// The garage's orbit camera: with its own turning stopped (R), the truck stands still on screen;
// a drag turns the camera round it, so the truck's picture changes.
TEST(WindowPlay, ADragInTheGarageTurnsTheTruckOnScreen) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = Artefacts();
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\n"
                             "click PlayButton\n"
                             "until MODE_SELCT_MENU\n"
                             "click LevelCampaignButton\n"
                             "until ENVIORNMENT_SELECTION\n"
                             "click Level1\n"
                             "until VEHICLE_MENU\n"
                             "tap R\n"
                             "wait 1.5\n"
                             "shot " << (out / "garage.png").string() << "\n"
                             "wait 0.5\n"
                             "shot " << (out / "garage-still.png").string() << "\n"
                             "drag 400 0\n"
                             "wait 0.1\n"
                             "release\n"
                             "wait 1.5\n"
                             "shot " << (out / "garage-turned.png").string() << "\n"
                             "quit\n";
    const auto [status, printed] = RunWindow("app", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    const Shot before(out / "garage.png"), still(out / "garage-still.png"), after(out / "garage-turned.png");
    ASSERT_GT(after.colour.width, 0) << printed;
    auto truck = [](const Shot& s) {
        std::vector<bool> px(static_cast<std::size_t>(s.ids.width * s.ids.height));
        for (int y = 0; y < s.ids.height; ++y)
            for (int x = 0; x < s.ids.width; ++x)
                if (const auto* r = s.At(x, y); r && r->at("material") == "truck_paint")
                    px[static_cast<std::size_t>(y * s.ids.width + x)] = true;
        return px;
    };
    auto overlap = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        int both = 0, either = 0;
        for (std::size_t i = 0; i < a.size(); ++i) both += a[i] && b[i], either += a[i] || b[i];
        return either ? static_cast<double>(both) / either : 0.0;
    };
    const auto a = truck(before), b = truck(still), c = truck(after);
    EXPECT_GT(std::count(a.begin(), a.end(), true), 3000) << "the truck on show";
    EXPECT_GT(overlap(a, b), 0.95) << "left alone, it stands still";
    EXPECT_LT(overlap(a, c), 0.7) << "the drag turned it";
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
        const auto [status, printed] = RunWindow("app", script, dir.path());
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

// Presses given to the app in the window are made there, and the window is then the player's:
// here the test hook, which finds the screen the presses led to and quits.
TEST(WindowPlay, ThePressesAreMadeInTheWindowWhichThenStaysOpen) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir;
    const std::string script = dir.file("window.script"), shot = dir.file("after.png");
    std::ofstream(script) << "until MODE_SELCT_MENU\nwait 0.5\nshot " << shot << "\nquit\n";
    const auto [status, printed] = RunWindow("app --press PlayButton", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    const auto marks = Marks(shot);
    EXPECT_EQ(marks["screen"], "UIScene · MODE_SELCT_MENU") << printed;
    int modes = 0;
    for (const auto& w : marks["widgets"]) modes += w["name"] == "LevelCampaignButton";
    EXPECT_EQ(modes, 1) << "the mode menu's buttons, drawn for the player";
}

// By hand the revive offer waits for the player's answer on its dialog, and a retry after a
// loss is a run of its own in the log. Level 1 here turns its road aside, with water straight
// ahead of the start, so throttle alone loses the run.
TEST(WindowPlay, TheReviveOfferWaitsForThePlayersAnswerAndARetryIsLoggedAsARunOfItsOwn) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    const fs::path out = Artefacts();
    kh::test::TempDir dir;
    const fs::path content = dir.file("content");
    fs::create_directories(content);
    for (const char* part : {"data", "icons"})
        fs::copy(fs::path(kh::content::ContentDir()) / part, content / part, fs::copy_options::recursive);
    const fs::path levels = content / "data" / "offroad_levels.json";
    nlohmann::json design = nlohmann::json::parse(std::ifstream(levels));
    nlohmann::json& level = design["levels"][0];
    level["start"] = {{"position", {0, 0, -5}}, {"heading", 0}};
    level["checkpoints"] = {{{"position", {40, 0, -5}}}};
    level["finish"] = {{"position", {80, 0, -5}}};
    level["water"] = {{{"position", {0, 0.02, 22}}, {"size", {30, 1.5, 16}}}};
    level["rocks"] = level["coins"] = nlohmann::json::array();
    std::ofstream(levels) << design.dump();
    // The same after presses made in the window: the window is the player's from then on.
    const std::string toTheGarage =
        "until MAIN_MENU\n"
        "click PlayButton\n"
        "until MODE_SELCT_MENU\n"
        "click LevelCampaignButton\n"
        "until ENVIORNMENT_SELECTION\n"
        "click Level1\n"
        "until VEHICLE_MENU\n"
        "click PlayButton\n";
    auto toTwoLosses = [](const fs::path& shot) {
        return "until start panel\n"
               "tap Return\n"
               "until driving\n"
               "down W\n"
               "until revive\n"
               "wait 0.5\n"
               "click NoReviveButton\n"
               "until game over\n"
               "until LEVEL FAILED\n"  // the panel's text comes frames later on a slow build
               "wait 1.5\n"
               "shot " +
               shot.string() +
               "\n"
               "click RetryButton\n"
               "until start panel\n"
               "tap Return\n"
               "until revive\n"
               "wait 0.5\n"
               "click NoReviveButton\n"
               "until game over\n"
               "quit\n";
    };
    for (const bool pressed : {false, true}) {
        const std::string script = dir.file(pressed ? "pressed.script" : "window.script");
        const fs::path shot = out / (pressed ? "game-over-pressed.png" : "game-over.png");
        fs::remove(shot);
        std::ofstream(script) << (pressed ? "" : toTheGarage) << toTwoLosses(shot);
        const std::string command = pressed ? "app --press PlayButton,LevelCampaignButton,Level1,PlayButton" : "app";
        const auto [status, printed] = RunWindow(command, script, dir.path() + "/data" + (pressed ? "-pressed" : ""),
                                                 "KRAVENHOLT_CONTENT_DIR='" + content.string() + "'");
        EXPECT_EQ(status, 0) << command << "\n" << printed;
        EXPECT_EQ(Count(printed, "revive offer"), 0) << "the app answered for the player: " << command << "\n"
                                                     << printed;
        EXPECT_EQ(Count(printed, "start        clock"), 2) << command << "\n" << printed;
        EXPECT_EQ(Count(printed, "lost         clock"), 2) << command << "\n" << printed;
        // The game-over screen says the run was lost, and why, over the dimmed drive.
        const auto over = Marks(shot);
        ASSERT_TRUE(over.is_object()) << printed;
        EXPECT_EQ(over["overlay"], "game over");
        EXPECT_TRUE(Shows(over, "LEVEL FAILED"));
        EXPECT_FALSE(Shows(over, "LEVEL COMPLETE"));
        EXPECT_FALSE(Shows(over, "GAME OVER")) << "no loss is called a game over, nor a win";
        EXPECT_TRUE(WidgetIn(over, "RetryButton")) << "retry, on its panel";
        EXPECT_FALSE(over.contains("minimap")) << "the HUD's map hides with the HUD, no stray one in its stead";
        ExpectNoWidgetNameDrawn({over});
    }
}

// The level's best run, kept in the data folder, drives beside the player as a see-through
// truck in the world and on the minimap: here a recorded careful drive of level 1 goes off
// while the player's truck, left alone, only rolls down the slope from the start (the ghost is
// seen once it climbs the hill beyond, over the truck's cab). The ghost takes no part in the
// run: its recording replays as it ended.
TEST(WindowPlay, TheLevelsBestRunDrivesBesideThePlayerAsAGhost) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    kh::test::TempDir dir;
    fs::create_directories(dir.file("ghosts"));
    fs::copy_file(std::string(KH_TEST_DATA_DIR) + "/replays/careful.replay", dir.file("ghosts/level-1.replay"));
    const std::string shot = (Artefacts() / "ghost.png").string(), script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\nclick PlayButton\nuntil MODE_SELCT_MENU\nclick LevelCampaignButton\n"
                             "until ENVIORNMENT_SELECTION\nclick Level1\nuntil VEHICLE_MENU\nclick PlayButton\n"
                             "until start panel\ntap Return\nuntil driving\nwait 7\nshot "
                          << shot << "\nquit\n";
    fs::remove(shot);
    const auto [status, printed] = RunWindow("app --record '" + dir.file("run.replay") + "'", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    const Shot picture(shot);
    const auto m = picture.marks["minimap"];
    ASSERT_GT(picture.colour.width, 0) << printed;
    ASSERT_TRUE(m.contains("ghost")) << m.dump();
    const double dx = m["ghost"][0].get<double>() - m["truck"][0].get<double>(),
                 dy = m["ghost"][1].get<double>() - m["truck"][1].get<double>();
    EXPECT_GT(dx * dx + dy * dy, 20.0 * 20.0) << "the ghost drove on\n" << m.dump();
    // The truck's red, mixed with what lies under it.
    const Rgb under = picture.colour.At(m["ghost"][0].get<int>(), m["ghost"][1].get<int>());
    EXPECT_GT(under.r, under.g + 40) << under.r << " " << under.g << " " << under.b;
    EXPECT_NE(under, kTruck) << "see-through";
    // In the world: the recorded truck's paint and wheels, every part see-through, seen ahead.
    int parts = 0, solid = 0;
    double ghostNearest = 1e9, ownFarthest = 0;
    for (const auto& r : picture.marks["renderers"]) {
        if (r["root"] == "Ghost") {
            ++parts, solid += r["opacity"].get<double>() > 0.5;
            ghostNearest = std::min(ghostNearest, r["distance"].get<double>());
        }
        if (OfTruck(r)) ownFarthest = std::max(ownFarthest, r["distance"].get<double>());
    }
    EXPECT_GE(parts, 5) << "the cab, the chassis and four wheels at least";
    EXPECT_EQ(solid, 0) << "all of the ghost is see-through";
    EXPECT_GT(ghostNearest, ownFarthest + 5) << "up the road from the standing truck";
    auto ofGhost = [](const nlohmann::json& r) { return r["root"] == "Ghost"; };
    EXPECT_GT(std::get<0>(picture.Where(ofGhost)), 30) << "the ghost is in view";
    auto paintOf = [](const char* root) {
        return
            [root](const nlohmann::json& r) { return r["material"] == "truck_paint" && StartsWith(r["root"], root); };
    };
    const auto ghostPaint = picture.Mean(paintOf("Ghost")), ownPaint = picture.Mean(paintOf("Truck_"));
    EXPECT_GT(ghostPaint[0], ghostPaint[1] + 10) << "red, as the player's truck 1";
    EXPECT_GT(ghostPaint[1], ownPaint[1] + 20) << "the road shows through the ghost's paint";
    const auto replayed = kh::test::RunKravenholt("play --replay '" + dir.file("run.replay") + "'");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out << replayed.err;
    EXPECT_NE(replayed.out.find("replay: ended as recorded"), std::string::npos) << replayed.out;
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
    // Keys, a finger on the gas pedal and the back key: none of them reaches the run.
    std::ofstream(script) << "until driving\ntap R\nwait 0.3\ntap P\nwait 0.3\ntap C\ndown W\n"
                             "press DrivingControls/Gas\nwait 1\ntap Escape\nwait 4\n";
    const auto [status, printed] = RunWindow("play --replay '" + replay + "'", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("replay: ended as recorded"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("reset 1"), std::string::npos) << printed;
}

}  // namespace
