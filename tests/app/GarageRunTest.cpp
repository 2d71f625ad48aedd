/*
 * Plays one long scripted visit to the app, earning money, buying and upgrading a truck and
 * changing settings, and checks the outcome three ways. A helper runs the command when it is
 * constructed and keeps the folder, the result and the parsed screens together. The test reads the
 * last garage and settings screens, then the decoded save file. Where the build has mono and the
 * peer reader, it also compares that reader's text dump of the same file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/MonoPeer.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace kh::test {
namespace {

#if defined(KH_MONO) && defined(KH_NRBF_PEER)
// Writes the float's bit pattern so that the comparison is exact and free of decimal rounding:
// 0.8f becomes "f:3f4ccccd".
std::string Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    char buf[16];
    std::snprintf(buf, sizeof buf, "f:%08x", bits);
    return buf;
}
#endif

using nlohmann::json;

// From a first start: three won runs of level 1 pay for truck 2 with gold, its five upgrades
// with cash; then the controls, sound, quality and sensitivity change in the settings panel.
const std::string kRoad =
    "PlayButton,LevelCampaignButton,"
    "Level1,PlayButton,NextButton,Level1,PlayButton,NextButton,Level1,PlayButton,NextButton,"
    "Level1,NextButton,BuyButton,ConfirmButton,"
    "UpgradeButton,ConfirmButton,UpgradeButton,ConfirmButton,UpgradeButton,ConfirmButton,"
    "UpgradeButton,ConfirmButton,UpgradeButton,ConfirmButton,"
    "HomeButton,SettingsButton,TiltControl,SoundToggle,slide:SensitivitySlider:0.8,QualityToggle,CloseButton";

// The folder is a member so that the save file is still there for the test to read after the
// command has ended.
struct GarageRun {
    TempDir dir;
    CommandResult r;
    std::vector<json> lines;
    GarageRun() {
        r = RunKravenholt("app --json --autopilot --data-dir " + dir.path() + " --press " + kRoad);
        // After a failed run the printout may not be JSON, so lines stays empty and the test can
        // report the exit code and output instead of a parse error.
        if (r.exitCode == 0) lines = JsonLines(r.out);
    }
    // The last garage screen drawn.
    const json* LastGarage() const {
        // Later screens overwrite earlier ones. The result is null when no garage was drawn, and
        // otherwise points into lines, so it is valid only while this object lives.
        const json* g = nullptr;
        for (const auto& l : lines)
            if (l.contains("garage")) g = &l;
        return g;
    }
};

// The save file afterwards also loads in the standard reader (when mono is there) with those values.
TEST(GarageRun, AFirstStartBuysAndFullyUpgradesTruckTwoAndChangesTheSettings) {
    GarageRun run;
    ASSERT_EQ(run.r.exitCode, 0) << run.r.out;
    int won = 0;
    for (const auto& l : run.lines)
        if (l.contains("run")) won += l["run"]["result"] == "won";
    ASSERT_EQ(won, 3) << run.r.out;
    const json* garage = run.LastGarage();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ((*garage)["garage"]["truck"], 2);
    EXPECT_EQ((*garage)["garage"]["fullyUpgraded"], true);
    EXPECT_EQ((*garage)["garage"]["upgradeLevel"], 5);

    const auto p = DecodeProfile(ReadFileCapped(run.dir.file("GameState.Gd"), 1 << 20));
    EXPECT_FALSE(p.CarsList[1].isLocked);
    EXPECT_TRUE(p.CarsList[1].isFullyUpgraded);
    EXPECT_EQ(p.CarsList[1].UpgradeLevel, 5);
    // Five upgrades of a tenth each multiply the speed by 1.1 to the fifth power, 1.61051, which
    // takes 120 to about 193.26.
    EXPECT_NEAR(p.CarsList[1].Speed, 120 * 1.61051f, 1e-3f);
    EXPECT_EQ(p.CurrentSelectedVehicle, 2);
    EXPECT_EQ(p.SelectedControl, 1);
    EXPECT_FALSE(p.isSoundOn);
    EXPECT_TRUE(p.isHighQuality);
    EXPECT_FLOAT_EQ(p.SensivityValue, 0.8f);
    const json* settings = nullptr;
    for (const auto& l : run.lines)
        if (l.contains("toggles")) settings = &l;
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ((*settings)["toggles"]["SoundToggle"], false);
    EXPECT_EQ((*settings)["toggles"]["QualityToggle"], true);

#if defined(KH_MONO) && defined(KH_NRBF_PEER)
    // The standard reader loads the save file the run left with those values.
    const auto ours = p;
    const PeerRun dump = Peer("dump '" + run.dir.file("GameState.Gd") + "'");
    ASSERT_EQ(dump.status, 0) << dump.out;
    // Each entry is searched for with a newline behind it, so a longer number cannot match by its
    // beginning: "UpgradeLevel=5" would otherwise be found in "UpgradeLevel=50".
    for (const std::string& line :
         {std::string("CarsList[1].isLocked=false"), std::string("CarsList[1].isFullyUpgraded=true"),
          std::string("CarsList[1].UpgradeLevel=5"), "CarsList[1].Speed=" + Float(ours.CarsList[1].Speed),
          std::string("CurrentSelectedVehicle=2"), std::string("SelectedControl=1"), std::string("isSoundOn=false"),
          std::string("isHighQuality=true"), "SensivityValue=" + Float(0.8f), "PlayerGold=" + std::to_string(ours.PlayerGold),
          "PlayerCash=" + std::to_string(ours.PlayerCash)})
        EXPECT_NE(dump.out.find(line + "\n"), std::string::npos) << line << "\n" << dump.out;
#endif
}

}  // namespace
}  // namespace kh::test
