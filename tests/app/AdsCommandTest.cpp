/*
 * Takes the rewarded videos and interstitials through whole command-line runs and checks both what
 * is printed and what is saved. Play runs level 1 on autopilot in a data folder of the test,
 * RunKravenholt starts the app with a list of presses, and Saved decodes the profile left in the
 * folder. The order of the printed lines stands for the order of events, and pay is judged by
 * comparing the saves of runs that differ in an ad option.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "platform/FileIO.h"
#include "state/ProfileFormat.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace {

using kh::test::RunKravenholt;

int Occurrences(const std::string& out, const std::string& line) {
    int n = 0;
    // Moving on by one character counts overlapping matches too, and ends the loop even for an
    // empty text, since a find from beyond the end gives npos.
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
}

PlayerDataSerializeable Saved(const kh::test::TempDir& dir) {
    return DecodeProfile(kh::ReadFileCapped(dir.file("GameState.Gd"), 1 << 20));
}

kh::test::CommandResult Play(const kh::test::TempDir& dir, const std::string& args) {
    auto r = RunKravenholt("play --autopilot --level 1 " + args + " --data-dir " + dir.path(), true);
    // An EXPECT, since gtest's ASSERT cannot stand in a function that returns a value; the caller
    // goes on with the failed result.
    EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.out;
    return r;
}

TEST(AdsCommand, ALostLevelRunOffersTheReviveAndAcceptingContinuesTheSameRunToAWin) {
    kh::test::TempDir dir;
    const auto r = Play(dir, "--crash --revive accept");
    const auto offer = r.out.find("revive offer a rewarded video is ready: accepted");
    const auto video = r.out.find("ad           rewarded video: for revive: shown");
    const auto paid = r.out.find("ad           reward: revive paid");
    const auto won = r.out.find("summary: level mode, level 1: won");
    ASSERT_NE(offer, std::string::npos) << r.out;
    EXPECT_LT(offer, video);
    EXPECT_LT(video, paid);
    // npos is the largest value: a missing video or reward line would break one of the EXPECT_LT
    // checks, but a missing win would pass the last one, so it is asserted first.
    ASSERT_NE(won, std::string::npos) << r.out;
    EXPECT_LT(paid, won);
    EXPECT_EQ(Occurrences(r.out, "load         "), 1) << "the same run, not a retry";
    EXPECT_EQ(Saved(dir).LastUnlockedLevel, 2);
}

TEST(AdsCommand, DecliningTheReviveShowsTheLoss) {
    kh::test::TempDir dir;
    // Without --revive the autopilot declines the offer, so the crash ends in a loss and level 2
    // stays locked.
    const auto r = Play(dir, "--crash");
    EXPECT_NE(r.out.find("revive offer a rewarded video is ready: declined"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("for revive"), std::string::npos) << "no video asked for";
    EXPECT_NE(r.out.find("summary: level mode, level 1: lost"), std::string::npos) << r.out;
    EXPECT_EQ(Saved(dir).LastUnlockedLevel, 1);
}

TEST(AdsCommand, TheGameOverScreensDoubleRewardPaysOnceThroughAWatchedVideo) {
    // Three folders, so that the plain, doubled and skipped runs start from the same new profile.
    // Comparing their gold relies on the level playing out the same way in all three.
    kh::test::TempDir plain, doubled, skipped;
    Play(plain, "");
    const auto r = Play(doubled, "--double-reward");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("reward: double coins paid, \\+(\\d+) gold"))) << r.out;
    EXPECT_EQ(Occurrences(r.out, "reward: double coins paid"), 1);
    const int bonus = std::stoi(m[1]);
    EXPECT_GT(bonus, 0);
    // If the plain run saves 800 gold and the printed bonus is 300, the doubled run must save
    // 1100.
    EXPECT_EQ(Saved(doubled).PlayerGold, Saved(plain).PlayerGold + bonus);
    // Closed early: nothing on top.
    const auto early = Play(skipped, "--double-reward --ads reward=skip");
    EXPECT_NE(early.out.find("rewarded video: closed early: no reward"), std::string::npos) << early.out;
    EXPECT_EQ(Saved(skipped).PlayerGold, Saved(plain).PlayerGold);
}

TEST(AdsCommand, ALockedLevelIsUnlockedByAVideoFromTheLevelList) {
    kh::test::TempDir dir;
    // Level 2 is still locked on a first start, so the last press asks for a video instead of
    // choosing the level.
    auto r = RunKravenholt("app --data-dir " + dir.path() + " --press PlayButton,LevelCampaignButton,Level2", true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("ad           rewarded video: for level unlock: shown"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ad           reward: level unlock paid"), std::string::npos) << r.out;
    EXPECT_EQ(Saved(dir).LastUnlockedLevel, 2);
}

// The app's end tears the scenes down; the more-games panel's disable hook asks for the banner.
// No ad is shown, counted or printed on the way out, and the SDK is still there for it (under
// ASan a use of a freed SDK fails the run).
TEST(AdsCommand, TheEndOfTheAppAsksForNoAd) {
    kh::test::TempDir dir;
    auto r = RunKravenholt("app --data-dir " + dir.path() + " --press MoreGamesButton", true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto last = r.out.rfind("> tap MORE GAMES");
    ASSERT_NE(last, std::string::npos) << r.out;
    // The line break before "ad " ties the match to the start of a printed line, and searching
    // from the last tap leaves out ads printed before it.
    EXPECT_EQ(r.out.find("\nad ", last), std::string::npos) << r.out.substr(last);
    std::ifstream analytics(dir.file("analytics.jsonl"));
    std::stringstream events;
    events << analytics.rdbuf();
    // Finding this event shows that the file was written and the press counted; without it the
    // missing banner event below would prove nothing.
    EXPECT_NE(events.str().find("More Games"), std::string::npos) << events.str();
    EXPECT_EQ(events.str().find("ADMOB_BANNER"), std::string::npos) << events.str();
}

// A level unlocked by a video earlier in the app run leaves its purpose set; the game-over
// screen's doubled reward is still what its video pays, once: the button goes after.
TEST(AdsCommand, TheDoubleRewardPaysOnceAfterALevelWasUnlockedByVideo) {
    kh::test::TempDir dir;
    // Level2 is pressed first to unlock it by video; Level1 then chooses the level to be played,
    // and the second PlayButton starts it.
    auto r = RunKravenholt("app --autopilot --data-dir " + dir.path() +
                               " --press PlayButton,LevelCampaignButton,Level2,Level1,PlayButton,DoubleRewardButton",
                           true);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::smatch reward, paid;
    ASSERT_TRUE(std::regex_search(r.out, reward, std::regex("won \\(delivered\\), clock [0-9: ]+, reward (\\d+)")))
        << r.out;
    const auto press = r.out.rfind("> tap DOUBLE REWARD");
    ASSERT_NE(press, std::string::npos) << r.out;
    const std::string after = r.out.substr(press);
    EXPECT_NE(after.find("ad           rewarded video: for double coins: shown"), std::string::npos) << after;
    ASSERT_TRUE(std::regex_search(after, paid, std::regex("reward: double coins paid, \\+(\\d+) gold"))) << after;
    // A level reward printed as 300 must come back here as +600 gold.
    EXPECT_EQ(std::stoi(paid[1]), 2 * std::stoi(reward[1]));
    EXPECT_EQ(after.find("\n    DOUBLE REWARD"), std::string::npos) << "the button is gone: " << after;
    EXPECT_EQ(Saved(dir).LastUnlockedLevel, 2) << "the unlock was paid once, the double did not pay it again";
}

TEST(AdsCommand, AnOfflineStartUpShowsNoAdsAndLosesNothing) {
    kh::test::TempDir online, offline;
    auto on = RunKravenholt("play --autopilot --json --level 1 --data-dir " + online.path());
    auto off = RunKravenholt("play --autopilot --json --net offline --level 1 --data-dir " + offline.path());
    ASSERT_EQ(on.exitCode, 0);
    ASSERT_EQ(off.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(off.out), nlohmann::json::parse(on.out)) << "the same run and the same pay";
    EXPECT_EQ(Saved(offline), Saved(online));
    // A second run in the same folder, for its text output. The saves have been compared by then,
    // so its extra pay does not disturb them.
    const auto text = Play(offline, "--net offline");
    EXPECT_EQ(text.out.find(": shown"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("interstitial shown"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("gameplay interstitial: skipped: no interstitial (offline)"), std::string::npos) << text.out;
}

TEST(AdsCommand, ABadAdBehaviourIsABadArgument) {
    kh::test::TempDir dir;
    // The rest of each command is valid, so exit code 2 must come from the ad or network value.
    for (const char* cmd : {"play --autopilot --ads latency=0", "app --ads fill=movies", "play --autopilot --net maybe"}) {
        auto r = RunKravenholt(std::string(cmd) + " --data-dir " + dir.path(), true);
        EXPECT_EQ(r.exitCode, 2) << cmd << "\n" << r.out;
    }
}

}  // namespace
