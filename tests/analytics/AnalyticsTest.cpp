/*
 * Follows analytics events from their senders to the engine's service and on to the file on disk.
 * AnalyticsScript passes on a name and parameters as they come, while TaldoAnalysisManager first
 * looks at its analyticsType and wraps what it sends in fixed event names; both are reached
 * through a static pointer and stay through scene loads. The service keeps the events in memory
 * and, once it has a data folder, also appends them to analytics.jsonl. The cases with a missing
 * sink and a full disk check that the game goes on without analytics.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "platform/Engine.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "support/RunRig.h"
#include "support/TempDir.h"

namespace {

using kh::AnalyticsEvent;

TEST(Analytics, SinkSendsNameAndStringParametersAsGivenAndAMissingNameAsEmpty) {
    kh::Engine engine;
    auto& sink = kh::GameObject::Create("analytics").AddComponent<AnalyticsScript>();
    ASSERT_EQ(AnalyticsScript::instance.get(), &sink);
    sink.AddEvent("level_complete", {{"level_index", "3"}});
    sink.AddEvent(std::nullopt, {{"position", "MainMenu"}});
    sink.AddEvent("MainMenuPlay");
    EXPECT_EQ(engine.analytics().events(),
              (std::vector<AnalyticsEvent>{{"level_complete", {{"level_index", "3"}}},
                                           {"", {{"position", "MainMenu"}}},
                                           {"MainMenuPlay", {}}}));
}

TEST(Analytics, SinkIsKeptAcrossSceneLoads) {
    kh::Engine engine;
    kh::SceneRegistry::Register("AnalyticsEmpty", [] {});
    kh::GameObject::Create("analytics").AddComponent<AnalyticsScript>();
    engine.Step(0.02);  // the keep happens before the first frame
    kh::SceneManager::LoadScene("AnalyticsEmpty");
    engine.Step(0.02);
    // Taken out before the check, so the name does not stay registered for later tests whatever
    // the result.
    kh::SceneRegistry::Unregister("AnalyticsEmpty");
    EXPECT_TRUE(AnalyticsScript::instance);
}

struct SwitchCase {
    AnalyticsType type;
    bool sends;
    bool logs;
};

class AnalyticsSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(AnalyticsSwitch, OnlyBuiltinSendsAndNoneLogs) {
    kh::LogCapture cap;
    kh::Engine engine;
    engine.app().version = "1.4.2";
    auto& m = kh::GameObject::Create("taldo").AddComponent<TaldoAnalysisManager>();
    m.analyticsType = GetParam().type;  // set after activation, as a designer or caller might
    m.AdAnalysis("ADMOB_STATIC");
    m.CustomeAdAnalysis("Cross_Promo_Click");
    m.miniEvents("tap");
    // The ad events use the app version as the parameter's key and the ad text as its value, here
    // "1.4.2" and "ADMOB_STATIC"; miniEvents uses the fixed key "Events".
    if (GetParam().sends) {
        EXPECT_EQ(engine.analytics().events(),
                  (std::vector<AnalyticsEvent>{{"Ads_Analysis", {{"1.4.2", "ADMOB_STATIC"}}},
                                               {"Ads_Analysis", {{"1.4.2", "Cross_Promo_Click"}}},
                                               {"Mini_Events", {{"Events", "tap"}}}}));
    } else {
        EXPECT_TRUE(engine.analytics().events().empty());
    }
    std::vector<std::string> expectedLog;
    // Three calls were made above, so NONE must log three identical lines. FIREBASE and FACEBOOK
    // send nothing either, but must leave the log empty.
    if (GetParam().logs) expectedLog.assign(3, "No analytics sent");
    EXPECT_EQ(cap.Lines(), expectedLog);
}

INSTANTIATE_TEST_SUITE_P(Types, AnalyticsSwitch,
                         ::testing::Values(SwitchCase{AnalyticsType::BUILTIN, true, false},
                                           SwitchCase{AnalyticsType::FIREBASE, false, false},
                                           SwitchCase{AnalyticsType::FACEBOOK, false, false},
                                           SwitchCase{AnalyticsType::NONE, false, true}),
                         [](const ::testing::TestParamInfo<SwitchCase>& p) -> std::string {
                             switch (p.param.type) {
                                 case AnalyticsType::BUILTIN: return "Builtin";
                                 case AnalyticsType::FIREBASE: return "Firebase";
                                 case AnalyticsType::FACEBOOK: return "Facebook";
                                 case AnalyticsType::NONE: return "None";
                             }
                             // Reached for a value outside the four enumerators; without it the
                             // lambda would run off its end with no string to return.
                             return "Unknown";
                         });

TEST(Analytics, SwitchIsForcedBackToBuiltinOnEveryActivation) {
    kh::Engine engine;
    TaldoAnalysisManager* m = nullptr;
    kh::GameObject* obj = nullptr;
    // Build holds activation back until the lambda returns, so NONE is in place before the
    // component wakes. Without Build the component would wake inside AddComponent, and the
    // assignment would come after the reset.
    engine.Build([&] {
        obj = &kh::GameObject::Create("taldo");
        m = &obj->AddComponent<TaldoAnalysisManager>();
        m->analyticsType = AnalyticsType::NONE;  // the designer's value
    });
    EXPECT_EQ(m->analyticsType, AnalyticsType::BUILTIN);
    EXPECT_EQ(TaldoAnalysisManager::Instance.get(), m);
    m->analyticsType = AnalyticsType::FACEBOOK;
    // Off and on again is a second activation of the same component; it must undo FACEBOOK as the
    // first undid NONE.
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(m->analyticsType, AnalyticsType::BUILTIN);
}

TEST(Analytics, ServiceAppendsOneJsonLinePerEventToTheDataFolder) {
    kh::test::TempDir dir;
    kh::Engine engine;
    engine.analytics().SetDataDir(dir.path());
    kh::Analytics::CustomEvent("SelectMode", {{"GameMode", "2"}});
    kh::Analytics::CustomEvent("Rate Us");
    // Read while the engine is still alive: a line must be in the file by the time its CustomEvent
    // call returns, not just at shutdown.
    std::ifstream in(dir.path() + "/analytics.jsonl");
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "SelectMode");
    EXPECT_EQ(lines[0]["parameters"]["GameMode"], "2");
    EXPECT_EQ(lines[1]["event"], "Rate Us");
    EXPECT_TRUE(lines[1]["parameters"].empty());
}

// A full disk drops lines; the first failure is logged, later ones add nothing, and the events
// still reach the service.
TEST(Analytics, AFailedAppendIsLoggedOnce) {
    kh::test::TempDir dir;
    kh::Engine engine;
    engine.analytics().SetDataDir(dir.path());
    kh::LogCapture cap;
    // Injected once the data folder is set and the capture is open, so the first append already
    // fails and its message is caught.
    kh::InjectWriteFailure(ENOSPC);
    kh::Analytics::CustomEvent("SelectMode", {{"GameMode", "2"}});
    kh::Analytics::CustomEvent("Rate Us");
    // Zero ends the injected failure. It is set by a free function and not on the engine, so it
    // could otherwise reach writes beyond this test.
    kh::InjectWriteFailure(0);
    EXPECT_EQ(cap.Lines(), std::vector<std::string>{"analytics: cannot append to " + dir.file("analytics.jsonl") +
                                                    ": No space left on device"});
    EXPECT_EQ(engine.analytics().events().size(), 2u);
}

TEST(Analytics, WithoutTheSinkTheEndOfRunAndPauseScreensDropTheirEventsAndCarryOn) {
    using kh::test::RunRig;
    struct Sender {
        const char* name;
        GAME_MODES mode;
        bool endsRun;  // the game-over screen pays and saves after its event
        std::string scene;  // loaded after the wait, if the sender leaves
        void (*act)(RunRig&);
    };
    const Sender senders[] = {
        {"level win", GAME_MODES::LEVEL, true, "", [](RunRig& r) { r.EndRun(true); }},
        {"level loss", GAME_MODES::LEVEL, true, "", [](RunRig& r) { r.EndRun(false); }},
        {"mountain win", GAME_MODES::MOUNTAIN_LEVELS, true, "", [](RunRig& r) { r.EndRun(true); }},
        {"mountain loss", GAME_MODES::MOUNTAIN_LEVELS, true, "", [](RunRig& r) { r.EndRun(false); }},
        {"game-over retry", GAME_MODES::LEVEL, true, MConstants::OffCityEnv, [](RunRig& r) { r.EndRun(false), r.screen->Retry(); }},
        {"game-over retry, mountain", GAME_MODES::MOUNTAIN_LEVELS, true, MConstants::MountainEnv, [](RunRig& r) { r.EndRun(true), r.screen->Retry(); }},
        {"game-over exit", GAME_MODES::LEVEL, true, MConstants::MenuScene, [](RunRig& r) { r.EndRun(false), r.screen->Continue(); }},
        {"pause resume", GAME_MODES::LEVEL, false, "", [](RunRig& r) { r.spawner->PauseGame(), r.pause->Resume(); }},
        {"pause retry", GAME_MODES::LEVEL, false, MConstants::OffCityEnv, [](RunRig& r) { r.spawner->PauseGame(), r.pause->Retry(); }},
        {"pause exit", GAME_MODES::LEVEL, false, MConstants::MenuScene, [](RunRig& r) { r.spawner->PauseGame(), r.pause->Continue(); }},
    };
    for (const Sender& s : senders) {
        SCOPED_TRACE(s.name);
        kh::LogCapture cap;
        kh::test::StubScenes scenes;
        // A new rig for each sender, so neither the scene change nor the pay of one case can make
        // the next one pass.
        RunRig rig(false, false);
        ASSERT_FALSE(AnalyticsScript::instance);
        MConstants::CurrentGameMode = s.mode;
        rig.profile().CurrentEnvironment = s.mode == GAME_MODES::MOUNTAIN_LEVELS ? 2 : 1;
        s.act(rig);
        // At 0.02 a step this is about 105 frames. A shorter time could end before the wait does,
        // and the empty event list would then prove nothing.
        rig.engine.StepFor(2.1, 0.02);  // the leaving buttons send after their wait
        EXPECT_TRUE(rig.events().empty());
        // An exception reported in the log would not fail the test by itself, so the lines are
        // searched for it; rfind with position 0 matches at the start of a line and nowhere else.
        for (const auto& line : cap.Lines()) EXPECT_EQ(line.rfind("Exception", 0), std::string::npos) << line;
        if (s.endsRun) {
            EXPECT_GT(rig.Saved().xpoints, 0) << "paid and saved after the dropped event";
        }
        // An empty scene in the table stands for a sender that stays where it is; a named one must
        // have been loaded although the event was lost.
        EXPECT_EQ(kh::test::ActiveScene(), s.scene) << "the scene change goes on";
    }
}

TEST(Analytics, SwitchIsKeptAcrossSceneLoads) {
    kh::Engine engine;
    kh::SceneRegistry::Register("AnalyticsEmpty", [] {});
    engine.Build([] { kh::GameObject::Create("taldo").AddComponent<TaldoAnalysisManager>(); });
    kh::SceneManager::LoadScene("AnalyticsEmpty");
    engine.Step(0.02);
    kh::SceneRegistry::Unregister("AnalyticsEmpty");
    ASSERT_TRUE(TaldoAnalysisManager::Instance);
    // Sending through the static pointer shows that the kept manager still works after the load,
    // not just that the pointer is set.
    TaldoAnalysisManager::Instance->AdAnalysis("ADMOB_BANNER");
    EXPECT_EQ(engine.analytics().events().size(), 1u);
}

}  // namespace
