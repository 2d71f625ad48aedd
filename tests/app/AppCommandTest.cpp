#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;
using kh::test::JsonLines;
using nlohmann::json;

std::string Where(const json& screen) {
    std::string w = screen["scene"].get<std::string>();
    auto add = [&w](const std::string& part) {
        w += ' ';
        w += part;
    };
    if (!screen["menu"].is_null()) add(screen["menu"].get<std::string>());
    if (!screen["subMenu"].is_null()) add(screen["subMenu"].get<std::string>());
    if (screen.value("exitDialog", false)) add("exit");
    if (screen.contains("layer")) add(screen["layer"].get<std::string>());
    return w;
}

std::string FileText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(AppCommand, TheRoadOfOneRunFromAFirstStartBackToTheLevelListAndOutThroughTheExitDialog) {
    kh::test::TempDir dir;
    // Offline: no ads, so the level list offers no video and only the connectivity event joins.
    auto r = RunKravenholt("app --json --autopilot --net offline --data-dir " + dir.path() +
                           " --press PlayButton,LevelCampaignButton,Level1,PlayButton,NextButton,BackButton,BackButton,back-key");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto lines = JsonLines(r.out);
    std::vector<std::string> road;
    const json* run = nullptr;
    const json* levelList = nullptr;
    for (const auto& l : lines) {
        if (l.contains("run")) {
            run = &l;
            road.push_back("run");
            continue;
        }
        road.push_back(Where(l));
        if (Where(l) == "UIScene ENVIORNMENT_SELECTION") levelList = &l;
    }
    const std::string drive = "Offroad_Cargo_Environmnet_04";
    const std::vector<std::string> expected{"UIScene MAIN_MENU",
                                            "UIScene MODE_SELCT_MENU",
                                            "UIScene ENVIORNMENT_SELECTION",
                                            "UIScene VEHICLE_MENU",
                                            "UIScene VEHICLE_MENU LOADING",
                                            drive + " driving",
                                            drive + " start panel",
                                            "run",
                                            drive + " game over",
                                            drive + " loading",
                                            "UIScene ENVIORNMENT_SELECTION",
                                            "UIScene MAIN_MENU",
                                            "UIScene MAIN_MENU exit"};
    EXPECT_EQ(road, expected) << r.out;
    ASSERT_NE(run, nullptr);
    EXPECT_EQ((*run)["run"]["result"], "won");
    ASSERT_NE(levelList, nullptr);
    // Back on the list after the run: level 1 open, level 2 current, the rest locked.
    const auto& levels = (*levelList)["levels"];
    ASSERT_EQ(levels.size(), 20u);
    EXPECT_EQ(levels[0]["state"], "open");
    EXPECT_EQ(levels[1]["state"], "current");
    EXPECT_EQ(levels[2]["state"], "locked");

    // What the menus and the game-over screen wrote.
    const auto p = DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
    EXPECT_EQ(p.LastUnlockedLevel, 2);
    EXPECT_EQ(p.currentSelectLevel, 2);
    EXPECT_EQ(p.CurrentEnvironment, 1);
    EXPECT_EQ(p.CurrentSelectedVehicle, 1);
    const int reward = (*run)["run"]["reward"], coins = (*run)["run"]["coins"], cash = (*run)["run"]["cashAdded"];
    EXPECT_EQ(p.PlayerGold, 500 + reward + 10 * coins);
    EXPECT_EQ(p.PlayerCash, 2000 + cash);
    EXPECT_EQ(lines.back()["profile"]["gold"], p.PlayerGold);
    EXPECT_EQ((*levelList)["labels"]["GoldText"], std::to_string(p.PlayerGold));
    EXPECT_EQ((*levelList)["labels"]["CashText"], std::to_string(p.PlayerCash));

    EXPECT_EQ(FileText(dir.file("analytics.jsonl")),
              "{\"event\":\"Ads_Analysis\",\"parameters\":{\"" KH_VERSION "\":\"Net_False\"}}\n"
              "{\"event\":\"MainMenuPlay\",\"parameters\":{}}\n"
              "{\"event\":\"SelectMode\",\"parameters\":{\"GameMode\":\"2\"}}\n"
              "{\"event\":\"level_start\",\"parameters\":{\"level_index\":\"1\"}}\n"
              "{\"event\":\"level_complete\",\"parameters\":{\"level_index\":\"1\"}}\n");
}

TEST(AppCommand, AnUnknownWidgetNameStopsWithTheScreensButtonsAndSavesNothing) {
    for (bool existing : {false, true}) {
        kh::test::TempDir dir;
        std::vector<std::uint8_t> before;
        std::string eventsBefore;
        if (existing) {
            ASSERT_EQ(RunKravenholt("app --data-dir " + dir.path()).exitCode, 0);  // a first start saves
            before = kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20);
            eventsBefore = FileText(dir.file("analytics.jsonl"));  // the start-up's ad events
        }
        auto r = RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton,LevelCampaignButton,Level1,Nowhere", true);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find("no button \"Nowhere\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("VEHICLE_MENU"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("its buttons: PreviousButton, NextButton, UpgradeButton, FreeCoinsButton, PlayButton, BackButton, HomeButton"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("=== UIScene"), std::string::npos) << "stops before it shows anything";
        EXPECT_EQ(FileText(dir.file("analytics.jsonl")), eventsBefore);
        if (existing)
            EXPECT_EQ(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20), before);
        else
            EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd")));
    }
}

TEST(AppCommand, ATapOnACoveredButtonLandsOnTheWidgetOverIt) {
    kh::test::TempDir dir;
    auto r = RunKravenholt("app --json --data-dir " + dir.path() + " --press PlayButton,FreeDriveButton");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto lines = JsonLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Where(lines.back()), "UIScene MODE_SELCT_MENU") << "free drive stays locked";
    EXPECT_TRUE(lines.back()["labels"].contains("EndlessModeInfo/InfoText")) << lines.back().dump();
}

// The test builds' unlocks are in the menus only where the "test_unlocks" setting is "on";
// without it a press on one is a press on no button.
TEST(AppCommand, TheTestUnlocksAreInTheMenusOnlyWhereTheSettingAsksForThem) {
    const std::vector<std::string> unlocks{"UnlockAllLevelsButton", "UnlockAllButton", "TestUnlockButton"};
    for (const std::string setting : {"", "off", "on"}) {
        kh::test::TempDir dir;
        if (!setting.empty()) std::ofstream(dir.file("settings.json")) << json{{"test_unlocks", setting}}.dump();
        auto r = RunKravenholt("app --json --data-dir " + dir.path() + " --press PlayButton");
        ASSERT_EQ(r.exitCode, 0) << r.out;
        std::vector<std::string> seen;
        for (const auto& l : JsonLines(r.out))
            for (const auto& b : l["buttons"])
                if (std::find(unlocks.begin(), unlocks.end(), b) != unlocks.end()) seen.push_back(b);
        EXPECT_EQ(seen, setting == "on" ? unlocks : std::vector<std::string>{}) << "setting \"" << setting << "\"";
    }
    kh::test::TempDir dir;
    auto r = RunKravenholt("app --data-dir " + dir.path() + " --press UnlockAllLevelsButton", true);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("no button \"UnlockAllLevelsButton\""), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("GameState.Gd")));
}

}  // namespace

// An opened address is printed escaped, in text and in JSON: a direction override in it (here
// from a setting) would turn the rest of the line round on the player's terminal.
TEST(AppCommand, AnOpenedAddressIsPrintedWithItsDirectionMarksEscaped) {
    kh::test::TempDir dir;
    const std::string rlo = "\xe2\x80\xae";
    setenv("KRAVENHOLT_VIDEO_CHANNEL_URL", ("https://example.com/" + rlo + "4pm.exe").c_str(), 1);
    const auto text = RunKravenholt("app --net offline --data-dir " + dir.path() + " --press YoutubeButton");
    const auto js = RunKravenholt("app --json --net offline --data-dir " + dir.path() + " --press YoutubeButton");
    unsetenv("KRAVENHOLT_VIDEO_CHANNEL_URL");
    ASSERT_EQ(text.exitCode, 0) << text.out;
    ASSERT_EQ(js.exitCode, 0) << js.out;
    EXPECT_NE(text.out.find("  opens https://example.com/\\u{202e}4pm.exe\n"), std::string::npos) << text.out;
    EXPECT_NE(js.out.find(R"({"opened":"https://example.com/\u202e4pm.exe"})"), std::string::npos) << js.out;
    EXPECT_EQ(text.out.find(rlo), std::string::npos);
    EXPECT_EQ(js.out.find(rlo), std::string::npos);
}
