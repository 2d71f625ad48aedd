/*
 * Drives ad start-up from the connectivity check through mediation to the first loads, and checks
 * the outcome through log lines, analytics events and the state of the app-run objects. Tests that
 * set a probe address go through real sockets, so they step frames until a condition holds; the
 * others take the rig's simulated answer and step a fixed number of frames. The app-run objects
 * are reached through static instances, so a rig has to be built before they are touched.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "AdRig.h"
#include "support/LoopbackHttp.h"

namespace {

using namespace kh;
using kh::test::AdRig;
using kh::test::AdRigOptions;
using kh::test::LoopbackHttp;

// Counts only events whose whole parameter list is the one pair of app version and value, so an
// event with an extra parameter or another version does not match.
int NetEvents(AdRig& rig, const std::string& value) {
    int n = 0;
    for (const auto& e : rig.engine.analytics().events())
        n += e.name == "Ads_Analysis" && e.parameters == AnalyticsParams{{Application::version(), value}};
    return n;
}

// One ready adapter out of two is enough for loading to start. A loaded rewarded ad comes late in
// the chain, so the counts below are read after the earlier steps have run.
TEST(AdStartUp, OnlineWithOneReadyAndOneNotReadyAdapterStartsLoadingOnce) {
    LoopbackHttp server(200);
    AdRigOptions o;
    o.probeUrl = server.url();
    o.behaviour = "adapters=mixed";
    AdRig rig(o);
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.adapter().IsRewardedAdLoaded(); }));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(InternetCheck::Instance->isInternetAvailable);
    EXPECT_EQ(rig.Count("------Internet Available------"), 1);
    EXPECT_EQ(rig.Count("Adapter: GoogleMobileAds.Mediation.AppLovin  ready."), 1);
    EXPECT_EQ(rig.Count("Adapter: GoogleMobileAds.Mediation.UnityAds not ready."), 1);
    EXPECT_EQ(rig.Count("------Admob Initialized Successful------"), 1);
    EXPECT_TRUE(MediationInitialization::Instance->isMediationInitialized);
    EXPECT_EQ(NetEvents(rig, "Net_True"), 1);
}

TEST(AdStartUp, NoReadyAdapterLoadsNothing) {
    AdRigOptions o;
    o.behaviour = "adapters=none";
    AdRig rig(o);
    rig.Settle();
    EXPECT_EQ(rig.Count("------Admob Initialized Successful------"), 0);
    EXPECT_FALSE(MediationInitialization::Instance->isMediationInitialized);
    EXPECT_FALSE(rig.adapter().bannerView);
    EXPECT_FALSE(rig.adapter().rewardBasedVideo);
}

// The url wins over the status: with a url set no server is started, and the -1 beside it has no
// further effect.
struct OfflineCase {
    const char* name;
    int status;                 // of the loopback server; -1 a closed port
    const char* url = nullptr;  // instead of the server: an address of another scheme
};

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of
// OfflineCase; without it a failure would print the struct's raw bytes.
void PrintTo(const OfflineCase& c, std::ostream* os) { *os << c.name; }

class AdStartUpOffline : public ::testing::TestWithParam<OfflineCase> {};

// A failed check must leave the SDK unstarted yet still startable, so the second half repeats the
// check on the same objects against a server that answers 200.
TEST_P(AdStartUpOffline, RunsTheHookOnceSendsNetFalseAndALaterSuccessStartsTheSdk) {
    const auto& c = GetParam();
    std::optional<LoopbackHttp> server;
    if (c.status >= 0 && !c.url) server.emplace(c.status);
    AdRigOptions o;
    // Status 500 takes the server's address, -1 without a url takes the closed port, and the local
    // file case takes its own url.
    o.probeUrl = c.url ? c.url : server ? server->url() : LoopbackHttp::ClosedUrl();
    o.checkTimeout = 1;  // the silent server's case waits this long
    AdRig rig(o);
    ASSERT_TRUE(rig.FramesUntil([&] { return NetEvents(rig, "Net_False") == 1; }));
    auto& check = *InternetCheck::Instance;
    EXPECT_FALSE(check.isInternetAvailable);
    EXPECT_TRUE(check.initializeAdController);
    EXPECT_FALSE(check.initializeMediation);
    EXPECT_EQ(rig.Count("------No Internet------"), 1);
    EXPECT_EQ(rig.Count("------Initializing Admob------"), 0);
    EXPECT_FALSE(rig.adapter().bannerView);

    LoopbackHttp good(200);
    Settings::Set("connectivity_probe_url", good.url());
    check.CheckInternetAvailablity();
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.adapter().IsRewardedAdLoaded(); }));
    EXPECT_TRUE(check.isInternetAvailable);
    EXPECT_EQ(rig.Count("------Initializing Admob------"), 1);
    EXPECT_EQ(NetEvents(rig, "Net_True"), 1);
}

const OfflineCase kOffline[] = {{"Status500", 500},           {"Status404", 404},
                                {"RedirectNotFollowed", 302}, {"ClosedPort", -1},
                                {"NeverAnswersTimesOut", 0},  {"ALocalFile", -1, "file:///etc/passwd"}};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, AdStartUpOffline, ::testing::ValuesIn(kOffline),
                         [](const auto& param) { return std::string(param.param.name); });

// The first check settles before the second begins, so both report, but the SDK start-up runs
// once.
TEST(AdStartUp, OnlyTheFirstOfTwoSuccessfulChecksStartsTheSdk) {
    AdRig rig;
    rig.Settle();
    InternetCheck::Instance->CheckInternetAvailablity();
    rig.Settle();
    EXPECT_EQ(rig.Count("------Internet Available------"), 2);
    EXPECT_EQ(rig.Count("------Initializing Admob------"), 1);
    EXPECT_EQ(rig.Count("------Admob Initialized Successful------"), 1);
    EXPECT_EQ(NetEvents(rig, "Net_True"), 2);
}

TEST(AdStartUp, WithoutMediationInitialisationLoadingStartsAtOnce) {
    AdRigOptions o;
    o.shouldInitializeMediation = false;
    AdRig rig(o);
    rig.Frames(2);  // the check answers on its first poll
    const auto& lines = rig.log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(rig.Count("------Initializing Admob------"), 1);
    EXPECT_EQ(rig.Count("------Admob Initialized Successful------"), 1);
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    for (const auto& l : lines) EXPECT_EQ(l.rfind("Adapter: ", 0), std::string::npos) << l;
    rig.Settle();
    EXPECT_TRUE(rig.adapter().IsRewardedAdLoaded());
}

// Start-up is held back so that the slowed clock is in place before the check object exists.
// Unlike two checks in sequence, the overlapping pair gives one log line and one event.
TEST(AdStartUp, TheCheckSetsTheClockGoingAndChecksInFlightTogetherAnswerOnce) {
    AdRigOptions o;
    o.startUp = false;
    AdRig rig(o);
    Time::SetTimeScale(0.001f);  // left by an overlay of the scene before
    rig.StartUp();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    InternetCheck::Instance->CheckInternetAvailablity();  // while the first one is in flight
    rig.Settle();
    EXPECT_EQ(rig.Count("------Internet Available------"), 1);
    EXPECT_EQ(NetEvents(rig, "Net_True"), 1);
}

TEST(AdStartUp, TheAppRunAdObjectsOutliveASceneLoad) {
    AdRig rig;
    rig.Settle();
    // An empty scene brings no ad objects of its own, so those found afterwards are the ones that
    // survived the load.
    SceneRegistry::Register("AdsEmpty", [] {});
    SceneManager::LoadScene("AdsEmpty");
    rig.Frames(2);
    SceneRegistry::Unregister("AdsEmpty");
    EXPECT_TRUE(AdsManager::instance);
    EXPECT_TRUE(BgManager::instance);
    EXPECT_TRUE(InternetCheck::Instance && MediationInitialization::Instance && AdmobAdListener::instance);
    EXPECT_TRUE(rig.adapter().bannerView->visible());
}

}  // namespace
