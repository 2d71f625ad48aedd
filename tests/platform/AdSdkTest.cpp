/*
 * Runs the simulated ad SDK and the engine's dispatcher together. A load or show is answered some
 * frames later, on the SDK's own thread, and the callbacks there post work that the dispatcher
 * runs on the main thread during a frame. Results therefore appear only after enough calls to
 * Step. Plain containers are written from posted work alone, while values touched directly by a
 * callback on the SDK thread are atomic. Behaviour texts such as "latency=4" and a seed fix the
 * outcomes, so runs can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/AdSdk.h"
#include "platform/Engine.h"

namespace {

using namespace kh;

// The pump captures this and uses sdk, so it is added once both members exist and removed in the
// destructor body, before either is destroyed.
struct SdkRig {
    explicit SdkRig(const std::string& behaviour, std::uint64_t seed = 1) : sdk(AdBehaviour::Parse(behaviour, seed), 320, 1920) {
        pump = engine.dispatcher().AddPump([this] { sdk.Pump(); });
    }
    ~SdkRig() { engine.dispatcher().RemovePump(pump); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    // Declared before sdk, so the engine is built first and destroyed last.
    Engine engine;
    AdSdk sdk;
    int pump = 0;
};

// Loads `count` interstitials and records, on the main thread, which loaded and which failed.
std::string LoadOutcomes(const std::string& behaviour, std::uint64_t seed, int count) {
    SdkRig rig(behaviour, seed);
    // A '?' left in the result marks a load that got no answer in time, so it can match neither
    // 'L' nor 'F'.
    std::string outcome(static_cast<std::size_t>(count), '?');
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    for (int i = 0; i < count; ++i) {
        auto ad = rig.sdk.CreateInterstitial("unit", AdKind::Static);
        auto& d = rig.engine.dispatcher();
        // The index is copied because the work runs after this loop pass is over. Posting keeps
        // the write to outcome on the main thread.
        ad->events.OnAdLoaded = [&d, &outcome, i] { d.Post([&outcome, i] { outcome[static_cast<std::size_t>(i)] = 'L'; }); };
        ad->events.OnAdFailedToLoad = [&d, &outcome, i](const AdError&) { d.Post([&outcome, i] { outcome[static_cast<std::size_t>(i)] = 'F'; }); };
        ad->LoadAd({});
        ads.push_back(ad);
    }
    // Steps exactly as many frames as the behaviour's latency, so a late answer would show up in
    // the string.
    rig.Frames(rig.sdk.behaviour().latencyFrames);
    return outcome;
}

TEST(AdSdk, OutcomesFollowTheSeedAndArriveAfterTheLatency) {
    // Forty loads at a failure rate of one half make it very unlikely that two seeds give the same
    // string or that one outcome is missing. As the seeds are fixed, the result can't vary between
    // runs.
    const std::string a = LoadOutcomes("fail=0.5", 7, 40);
    EXPECT_EQ(a, LoadOutcomes("fail=0.5", 7, 40));
    EXPECT_NE(a, LoadOutcomes("fail=0.5", 8, 40));
    EXPECT_NE(a.find('L'), std::string::npos);
    EXPECT_NE(a.find('F'), std::string::npos);
    // The helper asks for static ads, so taking static out and filling only video both make every
    // load fail.
    EXPECT_EQ(LoadOutcomes("nofill=static", 1, 3), "FFF");
    EXPECT_EQ(LoadOutcomes("fill=video", 1, 2), "FF");
    EXPECT_EQ(LoadOutcomes("latency=5", 1, 2), "LL");
    // One frame short of the latency nothing has arrived.
    SdkRig rig("latency=4");
    auto ad = rig.sdk.CreateInterstitial("unit", AdKind::Static);
    ad->LoadAd({});
    rig.Frames(3);
    EXPECT_FALSE(ad->IsLoaded());
    rig.Frames(1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST(AdSdk, ARewardedVideoIsUsedUpAndRewardsOnlyWhenWatchedToTheEnd) {
    for (bool watch : {true, false}) {
        // show=3 keeps the video up for three frames, so the three frames stepped after Show() are
        // enough to bring the close event.
        SdkRig rig(watch ? "reward=watch,show=3" : "reward=skip,show=3");
        auto ad = rig.sdk.CreateRewarded("unit");
        std::vector<std::string> events;
        auto& d = rig.engine.dispatcher();
        // Callbacks hold copies of this lambda, which refers to d and events, so both must outlive
        // the ad's events. The pointer e may be kept because callers pass string literals.
        auto note = [&d, &events](const char* e) { d.Post([&events, e] { events.emplace_back(e); }); };
        ad->events.OnAdOpening = [note] { note("open"); };
        ad->events.OnUserEarnedReward = [note] { note("reward"); };
        ad->events.OnAdClosed = [note] { note("close"); };
        ad->LoadAd({});
        rig.Frames(3);
        ASSERT_TRUE(ad->IsLoaded());
        ad->Show();
        EXPECT_FALSE(ad->IsLoaded()) << "a shown video is used up";
        ad->Show();  // a second show of the same object does nothing
        rig.Frames(3);
        const std::vector<std::string> expected =
            watch ? std::vector<std::string>{"open", "reward", "close"} : std::vector<std::string>{"open", "close"};
        EXPECT_EQ(events, expected) << (watch ? "watched" : "closed early");
        // Show() was called twice, but the second call isn't counted.
        EXPECT_EQ(rig.sdk.shownCount(AdKind::Rewarded), 1);
    }
}

TEST(AdSdk, BehaviourTextsAreCheckedAndDescribed) {
    // nofill takes the named kinds, joined by '+', out of the full set, which leaves banner,
    // native and static. Failures and time on screen aren't given, so the description shows their
    // defaults, 0 and 2.
    const auto b = AdBehaviour::Parse("nofill=video+rewarded,latency=2,reward=skip,adapters=mixed", 3);
    EXPECT_TRUE(b.fill[static_cast<int>(AdKind::Static)]);
    EXPECT_FALSE(b.fill[static_cast<int>(AdKind::Video)]);
    EXPECT_FALSE(b.fill[static_cast<int>(AdKind::Rewarded)]);
    EXPECT_EQ(b.latencyFrames, 2);
    EXPECT_FALSE(b.watchToEnd);
    EXPECT_EQ(b.adapters[1].second, AdapterState::NotReady);
    EXPECT_EQ(b.Describe(),
              "fill banner+native+static, latency 2 frames, failures 0, rewarded videos closed early, 2 frames on screen, "
              "adapters ready+not-ready, seed 3");
    // Covers an unknown ad kind, numbers out of range or unreadable, unknown words for reward and
    // adapters, an unknown key, and a key without a value.
    for (const char* bad : {"fill=movies", "latency=0", "latency=x", "fail=2", "reward=maybe", "adapters=some", "colour=red", "fill"})
        EXPECT_THROW(AdBehaviour::Parse(bad, 1), std::invalid_argument) << bad;
}

// The SDK's thread posts while the main loop runs; the dispatcher runs each piece of work on
// the main thread, in the order posted, exactly once.
TEST(AdSdk, EventsPostedFromTheSdkThreadRunOnTheMainThreadInOrderOnce) {
    SdkRig rig("latency=1,show=1");
    const auto mainThread = std::this_thread::get_id();
    constexpr int kAds = 60;
    std::vector<int> handled;
    std::vector<int> offMain;
    std::atomic<int> posted{0};
    std::atomic<int> onSdkThread{0};
    std::vector<std::shared_ptr<FullScreenAd>> ads;
    auto& d = rig.engine.dispatcher();
    for (int i = 0; i < kAds; ++i) {
        auto ad = rig.sdk.CreateInterstitial("unit", AdKind::Video);
        // Events are numbered as the SDK thread posts them.
        ad->events.OnAdLoaded = [&, ad = ad.get()] {
            onSdkThread += rig.sdk.OnSdkThread();
            // Numbering and posting happen in the same callback on one thread, so the numbers
            // follow the order of posting. Work run out of order would leave handled[i] different
            // from i.
            const int n = posted++;
            d.Post([&, n] {
                if (std::this_thread::get_id() != mainThread) offMain.push_back(n);
                handled.push_back(n);
            });
            (void)ad;
        };
        // The vector keeps the ads alive while they load. The callback holds only a raw pointer,
        // since a shared_ptr stored in the ad's own events would form a cycle and never be freed.
        ads.push_back(ad);
    }
    // Loads are started frame after frame while earlier ones answer.
    for (int i = 0; i < kAds; ++i) {
        ads[static_cast<std::size_t>(i)]->LoadAd({});
        // A frame on every third load means new loads start while earlier answers come in. The
        // last frame here follows load 57, so 58 and 59 are left to the frames after the loop.
        if (i % 3 == 0) rig.Frames(1);
    }
    rig.Frames(3);
    ASSERT_EQ(posted.load(), kAds);
    EXPECT_EQ(onSdkThread.load(), kAds);
    ASSERT_EQ(handled.size(), static_cast<std::size_t>(kAds));
    for (int i = 0; i < kAds; ++i) EXPECT_EQ(handled[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(offMain.empty());
}

TEST(AdSdk, ADestroyedObjectGetsNoMoreEvents) {
    SdkRig rig("latency=2");
    auto ad = rig.sdk.CreateInterstitial("unit", AdKind::Static);
    std::atomic<int> events{0};
    ad->events.OnAdLoaded = [&] { ++events; };
    ad->events.OnAdFailedToLoad = [&](const AdError&) { ++events; };
    ad->LoadAd({});
    // Comes before any frame is stepped, so the load is still pending. Three frames then go past
    // the latency of 2, when its answer would have been due.
    ad->Destroy();
    rig.Frames(3);
    EXPECT_EQ(events.load(), 0);
    EXPECT_FALSE(ad->IsLoaded());
}

}  // namespace

namespace {

// A thread that posts freely (not in step with the frames) while the main loop runs.
TEST(AdDispatch, WorkPostedFromAnotherThreadDuringFramesRunsOnTheMainThreadInOrderOnce) {
    kh::Engine engine;
    const auto mainThread = std::this_thread::get_id();
    constexpr int kPosts = 2000;
    std::vector<int> handled;
    int offMain = 0;
    std::atomic<bool> finished{false};
    std::thread poster([&] {
        for (int i = 0; i < kPosts; ++i) {
            engine.dispatcher().Post([&, i] {
                // A plain int is enough, because this body is meant to run on the main thread,
                // which also reads the total.
                offMain += std::this_thread::get_id() != mainThread;
                handled.push_back(i);
            });
            if (i % 50 == 0) std::this_thread::yield();
        }
        // Set after the last post, so once the main loop sees it, all work has been queued.
        finished = true;
    });
    while (!finished) engine.Step(0.02);
    poster.join();
    // Work posted after the loop's last dispatch is still queued when the loop ends, and this step
    // runs it.
    engine.Step(0.02);
    ASSERT_EQ(handled.size(), static_cast<std::size_t>(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(handled[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(offMain, 0);
}

}  // namespace
