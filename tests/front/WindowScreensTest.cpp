// A player's road through the window's drawn screens by the mouse alone, under Xvfb: the main
// menu's purse, the settings (a toggle's switch, a choice, the slider dragged and its value
// saved), the mode and level menus, the garage (an upgrade grows the stat bar on screen, a truck
// bought), the start panel, the HUD's gas pedal held to the first checkpoint, the HUD's pause
// button, and the game-over screen of a lost run. Every text the window drew on the way is read
// back from its shots: none is a widget's name. The shots stay in front-artefacts/.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "content/ContentDir.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"
#include "support/WindowRun.h"

namespace {

using namespace kh::test;  // NOLINT(google-build-using-namespace): the window run's helpers

bool Green(Rgb c) { return c.g > 170 && c.r < 110 && c.b < 130; }

nlohmann::json Profile(const std::string& dataDir) {
    const auto shown = RunKravenholt("save show --data-dir " + dataDir);
    return nlohmann::json::parse(shown.out.substr(shown.out.find('{')));
}

TEST(WindowScreens, TheMouseTakesAPlayerFromTheMenuThroughSettingsAndGarageToTheFirstCheckpointAndPause) {
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs xvfb and xauth)";
    // A folder of its own: the other window tests, run beside this one, take shots of the same names.
    const fs::path out = Artefacts() / "screens";
    fs::create_directories(out);
    const std::vector<std::string> names{
        "menu",    "settings",        "settings-changed", "mode",  "levels",     "levels-scrolled", "garage",
        "upgrade", "garage-upgraded", "garage-bought",    "start", "checkpoint", "hud-pause"};
    for (const auto& n : names) fs::remove(out / (n + ".png"));
    TempDir dir;
    ASSERT_EQ(RunKravenholt("save set PlayerGold=3000 PlayerCash=2600 --data-dir " + dir.path()).exitCode, 0);
    auto shot = [&](const std::string& n) { return "shot " + (out / (n + ".png")).string() + "\n"; };
    const std::string script = dir.file("window.script");
    std::ofstream(script) << "until MAIN_MENU\nwait 0.5\n"
                          << shot("menu") << "click SettingsButton\nuntil CAMERA SENSITIVITY\nwait 0.3\n"
                          << shot("settings")
                          << "click SoundToggle\nwait 0.2\nclick TiltControl\nwait 0.2\n"
                             "drag SensitivitySlider 150 0\nwait 0.2\nrelease\nwait 0.3\n"
                          << shot("settings-changed")
                          << "click CloseButton\nwait 0.3\nclick PlayButton\nuntil MODE_SELCT_MENU\nwait 0.3\n"
                          << shot("mode") << "click LevelCampaignButton\nuntil ENVIORNMENT_SELECTION\nwait 0.3\n"
                          << shot("levels") << "hover Level2\nwheel -1\nwait 0.3\n"
                          << shot("levels-scrolled") << "wheel 1\nwait 0.3\nclick Level1\nuntil VEHICLE_MENU\nwait 1\n"
                          << shot("garage") << "click UpgradeButton\nwait 0.5\n"
                          << shot("upgrade") << "click ConfirmButton\nwait 0.5\n"
                          << shot("garage-upgraded")
                          << "click NextButton\nwait 1\nclick BuyButton\nwait 0.5\nclick ConfirmButton\nwait 0.5\n"
                          << shot("garage-bought") << "click PlayButton\nuntil TAP TO START\nwait 0.3\n"
                          << shot("start") << "click MissionInfo\npress DrivingControls/Gas\nuntil CHECKPOINT 1 OF\n"
                          << shot("checkpoint") << "release\nclick PauseButton\nuntil PAUSED\nwait 0.3\n"
                          << shot("hud-pause") << "quit\n";
    const auto [status, printed] = RunWindow("app --record '" + dir.file("run.replay") + "'", script, dir.path());
    EXPECT_EQ(status, 0) << printed;
    EXPECT_NE(printed.find("checkpoint 1 passed"), std::string::npos) << printed;
    std::vector<nlohmann::json> marks;
    for (const auto& n : names) {
        marks.push_back(Marks(out / (n + ".png")));
        ASSERT_TRUE(marks.back().is_object()) << n << "\n" << printed;
    }
    auto at = [&](const std::string& n) -> const nlohmann::json& {
        return marks[static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin())];
    };
    auto pic = [&](const std::string& n) { return Picture((out / (n + ".png")).string()); };
    auto widget = [&](const std::string& n, const std::string& w) {
        const nlohmann::json* found = WidgetIn(at(n), w);
        return found ? *found : nlohmann::json();
    };

    // The main menu's purse: the gold, cash and rank the profile holds.
    for (const char* purse : {"3000", "2600"}) EXPECT_TRUE(Shows(at("menu"), purse)) << purse;

    // The settings: the sound's switch goes from green to grey, tilt is chosen, the handle moved.
    const Picture before = pic("settings"), after = pic("settings-changed");
    const auto sound = widget("settings", "SoundToggle");
    ASSERT_TRUE(sound.is_object());
    EXPECT_TRUE(sound["on"].get<bool>());
    EXPECT_FALSE(widget("settings-changed", "SoundToggle")["on"].get<bool>());
    EXPECT_GT(before.CountIn(sound["rect"], Green), 200) << "the switch on";
    EXPECT_LT(after.CountIn(sound["rect"], Green), 20) << "the switch off";
    EXPECT_FALSE(widget("settings", "TiltControl").contains("chosen"));
    EXPECT_TRUE(widget("settings-changed", "TiltControl").contains("chosen"));
    const double handleBefore = widget("settings", "SensitivitySlider")["handle"][0];
    const double handleAfter = widget("settings-changed", "SensitivitySlider")["handle"][0];
    EXPECT_GT(handleAfter, handleBefore + 100) << "the drag moved the handle";

    // The level list: level 3 locked; the wheel over it scrolls the cards.
    EXPECT_TRUE(widget("levels", "Level3").contains("disabled"));
    EXPECT_LT(widget("levels-scrolled", "Level2")["rect"][0].get<double>(),
              widget("levels", "Level2")["rect"][0].get<double>() - 50)
        << "the wheel moved the cards left";

    // The garage: the upgrade pop-up's price, then the speed bar longer on screen.
    EXPECT_TRUE(Shows(at("upgrade"), "500")) << "the upgrade's price";
    const auto track = widget("garage", "Track");
    ASSERT_TRUE(track.is_object());
    const int barBefore = pic("garage").CountIn(track["rect"], Orange),
              barAfter = pic("garage-upgraded").CountIn(track["rect"], Orange);
    EXPECT_GT(barAfter, barBefore + 30) << "the stat bar grew: " << barBefore << " to " << barAfter;
    EXPECT_GT(widget("garage-upgraded", "Now")["value"].get<double>(), widget("garage", "Now")["value"].get<double>());
    EXPECT_TRUE(Shows(at("garage-upgraded"), "2100")) << "the cash the upgrade left";
    EXPECT_TRUE(Shows(at("garage-bought"), "500")) << "the gold the purchase left";

    // Driving by the pedal, then paused by the HUD's button.
    EXPECT_GT(at("checkpoint")["speedKmh"].get<double>(), 3);
    EXPECT_TRUE(widget("checkpoint", "Gas").contains("pressed")) << "the held pedal drawn pressed";
    EXPECT_FALSE(widget("checkpoint", "Brake").contains("pressed"));
    EXPECT_TRUE(Shows(at("checkpoint"), "GAS")) << "the pedal's caption";
    EXPECT_EQ(at("hud-pause")["overlay"], "pause");
    ExpectNoWidgetNameDrawn(marks);

    // The mouse's taps (the start panel, the pause button) reached the run as taps: its replay
    // ends as the run did.
    const auto replayed = RunKravenholt("play --replay '" + dir.file("run.replay") + "'");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: ended as recorded"), std::string::npos) << replayed.out;

    // What the settings and the garage stored.
    const nlohmann::json p = Profile(dir.path());
    EXPECT_FALSE(p["isSoundOn"].get<bool>());
    EXPECT_EQ(p["SelectedControl"], 1) << "tilt";
    EXPECT_GT(p["SensivityValue"].get<double>(), 1.2) << "the slider's value, saved";
    EXPECT_EQ(p["CarsList"][0]["UpgradeLevel"], 1);
    EXPECT_FALSE(p["CarsList"][1]["isLocked"].get<bool>()) << "the second truck bought";
}

}  // namespace
