#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/AnalyticsScript.h"
#include "analytics/TaldoAnalysisManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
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
    if (GetParam().sends) {
        EXPECT_EQ(engine.analytics().events(),
                  (std::vector<AnalyticsEvent>{{"Ads_Analysis", {{"1.4.2", "ADMOB_STATIC"}}},
                                               {"Ads_Analysis", {{"1.4.2", "Cross_Promo_Click"}}},
                                               {"Mini_Events", {{"Events", "tap"}}}}));
    } else {
        EXPECT_TRUE(engine.analytics().events().empty());
    }
    std::vector<std::string> expectedLog;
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
                             return "Unknown";
                         });

TEST(Analytics, SwitchIsForcedBackToBuiltinOnEveryActivation) {
    kh::Engine engine;
    TaldoAnalysisManager* m = nullptr;
    kh::GameObject* obj = nullptr;
    engine.Build([&] {
        obj = &kh::GameObject::Create("taldo");
        m = &obj->AddComponent<TaldoAnalysisManager>();
        m->analyticsType = AnalyticsType::NONE;  // the designer's value
    });
    EXPECT_EQ(m->analyticsType, AnalyticsType::BUILTIN);
    EXPECT_EQ(TaldoAnalysisManager::Instance.get(), m);
    m->analyticsType = AnalyticsType::FACEBOOK;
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

}  // namespace
