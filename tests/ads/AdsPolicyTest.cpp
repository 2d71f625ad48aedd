/*
 * Checks which ad the policy picks for a moment in the game and who gets paid when a rewarded
 * video ends. Tests of the choice alone use an AdRig; those that need level lists, pop-ups and a
 * saved profile use MenuWithAds, which runs the menu scene with the ad objects on the same
 * simulated SDK. A rewarded video pays for the purpose noted when it was requested, so the order
 * of setting a purpose, showing the video and stepping frames matters. Purposes such as isRevive
 * are static in AdsManager and are not cleared by paying.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "AdRig.h"
#include "menu/LevelSelectionMenuManager.h"
#include "menu/MenuRig.h"

namespace {

using namespace kh;
using kh::test::AdRig;
using kh::test::AdRigOptions;
using S = SubMenuNames;

// One supply of ads and what must follow from it: behaviour and limitAds are the input, the
// remaining fields after the name are expectations.
struct PlacementCase {
    const char* name;
    const char* behaviour;
    bool limitAds;
    bool gamePlayReady;
    bool resetShows;
    int videoShown, staticShown;  // by ShowPlacementAdForReset, else by ShowPlacementAd
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class AdsPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(AdsPlacement, GameplayPlacementsPreferTheVideoAndTheResetGateTestsTheStaticOne) {
    const auto& c = GetParam();
    AdRigOptions o;
    o.behaviour = c.behaviour;
    o.limitAds = c.limitAds;
    AdRig rig(o);
    rig.Settle();
    auto& policy = *rig.policy;
    EXPECT_EQ(policy.isGamePlayAdReadyToShow(), c.gamePlayReady);
    // Reads as an implication: with limitAds down nothing is checked here.
    EXPECT_FALSE(c.limitAds && policy.isMenuAdReadyToShow()) << "the low-end flag keeps menus free of interstitials";
    // The return value says whether the gate showed an ad. The ordinary placement is tried only
    // when it did not, so a case never counts an ad from both calls.
    const bool shown = policy.ShowPlacementAdForReset();
    EXPECT_EQ(shown, c.resetShows);
    if (!shown) policy.ShowPlacementAd();
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Video), c.videoShown);
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Static), c.staticShown);
    if (shown || c.gamePlayReady) {
        EXPECT_FALSE(rig.adapter().bannerView->visible()) << "a gameplay placement hides the banner";
    }
}

// The gate tests for the static ad but the showing prefers the video. BothLoaded passes the gate
// and shows the video (1, 0). OnlyVideo fails the gate, and the ordinary placement then shows the
// video. LowEndWithBoth passes and falls back to the static ad (0, 1), because the low-end flag
// rules the video out.
const PlacementCase kPlacements[] = {
    {"BothLoaded", "", false, true, true, 1, 0},
    {"OnlyStatic", "nofill=video", false, true, true, 0, 1},
    {"OnlyVideo", "nofill=static", false, true, false, 1, 0},
    {"NoneLoaded", "nofill=static+video", false, false, false, 0, 0},
    {"LowEndWithBoth", "", true, true, true, 0, 1},
    {"LowEndWithVideoOnly", "nofill=static", true, false, false, 0, 0},
};

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AdsPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& param) { return std::string(param.param.name); });

// The menu scene of the content with the app-run ad objects on the SDK stand-in, on a fresh
// profile.
struct MenuWithAds {
    test::MenuRig rig{false};
    // Declared after rig, so it is destroyed first, while the engine it was built on still exists.
    std::unique_ptr<content::AdNetwork> net;

    // The low-end flag and the web answer are set before the ad objects exist, because start-up
    // reads them. The frames at the end let the first ads load, so a test begins with its videos
    // ready.
    explicit MenuWithAds(const std::string& behaviour, bool limitAds = false) {
        AdConstants::limitAds = limitAds;
        WebRequest::Simulate(WebResult{false, 204, ""});
        net = std::make_unique<content::AdNetwork>(rig.engine, AdBehaviour::Parse(behaviour, 1));
        content::CreateAdObjects();
        rig.Open();
        Frames(12);
    }
    // Both settings are global and would otherwise carry over into the next test.
    ~MenuWithAds() {
        WebRequest::Simulate(std::nullopt);
        AdConstants::limitAds = false;
    }
    void Frames(int n) {
        // A step is 0.02 s, so 30 frames make 0.6 s, just over the half second of the ad cover.
        for (int i = 0; i < n; ++i) rig.engine.Step(0.02);
    }
    int VideosShown() { return net->sdk().shownCount(AdKind::Video); }
    // The value of OpenSubMenus() when this one is open and no other.
    std::vector<int> Popup(S s) { return {static_cast<int>(s)}; }
};

TEST(AdsPolicy, ANewProfilesFirstModeMenuShowsNoInterstitialTheNextOneDoes) {
    MenuWithAds m("");
    ASSERT_FALSE(m.rig.profile().isNotFirstTime);
    m.rig.Tap("PlayButton");
    EXPECT_TRUE(m.rig.saved().isNotFirstTime) << "saved at once";
    EXPECT_TRUE(m.rig.OpenSubMenus().empty()) << "no ad cover";
    // 40 frames are 0.8 s, longer than the cover lasts, so an interstitial that was merely delayed
    // would have shown by now.
    m.Frames(40);
    EXPECT_EQ(m.VideosShown(), 0);
    m.rig.Tap("BackButton");
    m.rig.Tap("PlayButton");
    EXPECT_EQ(m.rig.OpenSubMenus(), m.Popup(S::VIEWING_AD));
    m.Frames(30);  // the cover's half second
    EXPECT_EQ(m.VideosShown(), 1);
    EXPECT_TRUE(m.rig.OpenSubMenus().empty());
}

TEST(AdsPolicy, ALockedLevelIsUnlockedByAVideoFromTheLevelListAndTheUnlockWinsOverARevive) {
    MenuWithAds m("");
    m.rig.Tap("PlayButton");
    m.rig.Tap("LevelCampaignButton");
    m.rig.Tap("Level2");
    // Set after the tap, so two purposes are up when the reward arrives. The level unlock has to
    // win.
    AdsManager::isRevive = true;  // left over from a driving scene
    EXPECT_EQ(m.rig.saved().LastUnlockedLevel, 1) << "the video has not answered yet";
    m.Frames(6);
    EXPECT_EQ(m.rig.saved().LastUnlockedLevel, 2);
    EXPECT_TRUE(AdsManager::isUnLockLevel && AdsManager::isRevive) << "paying clears no purpose";
    EXPECT_TRUE(m.rig.OpenSubMenus().empty()) << "no congratulations for an unlock";
}

// The level list's rule: a reward that arrives after the list was closed still unlocks the
// level, in the mode the video was shown for. Here the video of level 2 of the campaign pays
// while a run of level 1 is under way (the menu scene gone), or over the mountain list.
TEST(AdsPolicy, ALevelUnlockPaidLateStillUnlocksTheLevelOfItsMode) {
    struct Case {
        const char* name;
        // Runs between the start of the video and its reward, and leaves the campaign's level list
        // in one way or another.
        void (*meanwhile)(test::MenuRig&);
    };
    const Case cases[] = {
        {"the run of level 1 under way",
         [](test::MenuRig& rig) {
             rig.Tap("Level1");
             rig.engine.Step(0.02);
             rig.Tap("PlayButton");  // the garage's: the driving scene loads in the background
             for (int i = 0; i < 10; ++i) rig.engine.Step(0.02);
             ASSERT_EQ(rig.drivingLoads, std::vector<std::string>{MConstants::OffCityEnv});
             // With the list object gone, the unlock cannot depend on it.
             ASSERT_FALSE(LevelSelectionMenuManager::Instance);
         }},
        {"the mountain list open",
         [](test::MenuRig& rig) {
             rig.Tap("BackButton");
             rig.Tap("MountainCampaignButton");
             ASSERT_EQ(MConstants::CurrentGameMode, GAME_MODES::MOUNTAIN_LEVELS);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The long showing keeps the reward back while meanwhile runs; the longer of the two takes
        // 11 frames of the 40.
        MenuWithAds m("show=40");
        m.rig.Tap("PlayButton");
        m.rig.Tap("LevelCampaignButton");
        m.rig.Tap("Level2");
        c.meanwhile(m.rig);
        EXPECT_EQ(m.rig.saved().LastUnlockedLevel, 1) << "the video has not answered yet";
        m.Frames(40);
        const auto saved = m.rig.saved();
        EXPECT_EQ(saved.LastUnlockedLevel, 2);
        EXPECT_EQ(saved.currentSelectLevel, 2);
        // The mountain values stay at 1 even with the mountain list open, so the reward follows
        // the mode of the request and not the current one.
        EXPECT_EQ(saved.LastUnlockedMountainLevel, 1);
        EXPECT_EQ(saved.currentSelectMountainLevel, 1);
        EXPECT_EQ(MConstants::CurrentLevelNumber, 1) << "the level under way or on show stays";
    }
}

TEST(AdsPolicy, AVideoClosedEarlyPaysNothingAndKeepsThePurpose) {
    MenuWithAds m("reward=skip");
    m.rig.Tap("PlayButton");
    m.rig.Tap("LevelCampaignButton");
    m.rig.Tap("Level2");
    m.Frames(6);
    EXPECT_EQ(m.rig.saved().LastUnlockedLevel, 1);
    // The purpose stays set after an unpaid video, just as it does after a paid one.
    EXPECT_TRUE(AdsManager::isUnLockLevel);
    EXPECT_TRUE(m.rig.OpenSubMenus().empty());
    EXPECT_TRUE(AdsManager::instance->isAdReady()) << "the next video loaded after the close";
}

TEST(AdsPolicy, AGarageVideoWithNoPurposeEndsInTheCongratulationsPopup) {
    MenuWithAds m("");
    AdsManager::IsDoubleCoin = true;  // left by a double-reward video closed early: no run to pay here
    AdsManager::instance->ResetBols();
    AdsManager::instance->ShowRewardedAdd();
    // The pop-up belongs to the reward, not to the request: nothing opens until the video has been
    // watched.
    EXPECT_TRUE(m.rig.OpenSubMenus().empty());
    m.Frames(6);
    EXPECT_EQ(m.rig.OpenSubMenus(), m.Popup(S::CONGRATS_POPUP));
}

TEST(AdsPolicy, OnALowEndDeviceMenusShowNoInterstitialAndEveryVideoRequestEndsInTheNotice) {
    MenuWithAds m("", true);
    // Marks the first visit as done, so that only the low-end flag can be the reason why no
    // interstitial shows.
    m.rig.profile().isNotFirstTime = true;
    m.rig.Tap("PlayButton");
    m.Frames(30);
    EXPECT_EQ(m.VideosShown(), 0);
    EXPECT_TRUE(m.rig.OpenSubMenus().empty());
    AdsManager::instance->ResetBols();
    AdsManager::instance->ShowRewardedAdd();
    EXPECT_EQ(m.rig.OpenSubMenus(), m.Popup(S::NO_VIDEO_POPUP));
    EXPECT_FALSE(AdmobAdListener::instance->rewardBasedVideo) << "nothing is loaded for it";
}

TEST(AdsPolicy, AMenuInterstitialIsNeverTheFirstChanceOfAProfileAndIsTheVideoOnly) {
    AdRigOptions o;
    o.firstVisitDone = false;
    AdRig rig(o);
    rig.Settle();
    // The first call shows nothing and records the visit in the saved profile; the second finds it
    // recorded and shows the video.
    rig.policy->showMenuInterstitial();
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Video), 0);
    EXPECT_TRUE(test::SavedProfile(rig.dir).isNotFirstTime) << "saved at once";
    rig.policy->showMenuInterstitial();
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Video), 1);
    EXPECT_TRUE(rig.adapter().bannerView->visible()) << "a menu interstitial leaves the banner";
}

TEST(AdsPolicy, WithoutAVideoTheMenuInterstitialShowsNothingAndLoadsNothing) {
    AdRigOptions o;
    o.behaviour = "nofill=video";
    AdRig rig(o);
    rig.Settle();
    // An on-demand load would put a new object in this field within a frame or so, so an unchanged
    // pointer after two frames means that none was started. The static ad is loaded but must not
    // step in.
    const auto video = rig.adapter().interstitialVideo;
    rig.policy->showMenuInterstitial();
    rig.policy->showAdmob();
    rig.Frames(2);
    EXPECT_EQ(rig.sdk().shownCount(AdKind::Static), 0) << "no static interstitial on menus";
    EXPECT_EQ(rig.adapter().interstitialVideo, video) << "no load on demand";
    EXPECT_TRUE(rig.adapter().bannerView->visible());
}

TEST(AdsPolicy, AskingAgainWhileTheLastVideoIsStillFlaggedLoadedOpensTheNotice) {
    MenuWithAds m("show=50");
    AdsManager::instance->ResetBols();
    AdsManager::instance->ShowRewardedAdd();
    m.Frames(2);
    ASSERT_TRUE(m.rig.OpenSubMenus().empty());
    // The first video is still on screen and its loaded flag still up. The policy asks the
    // adapter, which has nothing left to show, and the notice opens at once.
    AdsManager::instance->ShowRewardedAdd();
    EXPECT_EQ(m.rig.OpenSubMenus(), m.Popup(S::NO_VIDEO_POPUP));
}

// The garage's free coins are paid by the menus' pop-up: in a driving scene nothing pays them.
TEST(AdsPolicy, AFreeCoinsVideoWatchedOutsideTheMenuSceneReachesNoPayer) {
    AdRig rig;
    rig.Settle();
    rig.policy->ResetBols();
    rig.policy->ShowRewardedAdd();
    // With no other purpose set, a rewarded video counts as one for free coins.
    EXPECT_EQ(rig.policy->showingFor(), AdsManager::RewardFor::FreeCoins);
    rig.Settle();
    // The answer is delivered and is true, yet lastRewardPaid() stays false: watching a video and
    // being paid for it are recorded apart.
    EXPECT_EQ(rig.policy->answers, std::vector<bool>{true});
    EXPECT_FALSE(rig.policy->lastRewardPaid());
    EXPECT_FALSE(rig.policy->showingFor()) << "answered";
}

}  // namespace
