#pragma once
// The app-run ad objects from the content, on an SDK stand-in with a given behaviour, with a
// profile owner and the analytics switch. Connectivity is simulated unless a probe address is
// given (then the test's own loopback server answers).
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdConstants.h"
#include "ads/AdmobAdListener.h"
#include "ads/AdsManager.h"
#include "ads/BgManager.h"
#include "ads/InternetCheck.h"
#include "ads/MediationInitialization.h"
#include "analytics/TaldoAnalysisManager.h"
#include "content/AdObjects.h"
#include "content/AppRunState.h"
#include "content/Owners.h"
#include "menu/MainMenuManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/WebRequest.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"
#include "support/SavedProfile.h"
#include "support/TempDir.h"

namespace kh::test {

// The real policy, noting what the adapter tells it and on which thread.
class RecordingPolicy : public AdsManager {
public:
    std::vector<bool> answers;
    int noVideo = 0;
    int offMainThread = 0;
    void admobRewardedAdCallBack(bool isSucces) override {
        answers.push_back(isSucces);
        offMainThread += std::this_thread::get_id() != mainThread_;
        AdsManager::admobRewardedAdCallBack(isSucces);
    }
    void NoRewardedAdAvailable() override {
        ++noVideo;
        AdsManager::NoRewardedAdAvailable();
    }

private:
    std::thread::id mainThread_ = std::this_thread::get_id();
};

struct AdRigOptions {
    std::string behaviour;        // AdBehaviour text
    bool online = true;           // the simulated connectivity answer
    std::string probeUrl;         // when set: a real check against this (loopback) address
    bool removeAds = false;
    bool testMode = false;
    bool limitAds = false;
    bool shouldInitializeMediation = true;
    bool firstVisitDone = true;   // the profile's isNotFirstTime
    bool startUp = true;          // create the start-up objects now
    int checkTimeout = 6;         // InternetCheck.maxInternetCheckTimer, seconds
};

struct AdRig {
    TempDir dir;
    Engine engine;
    LogCapture log;
    std::unique_ptr<content::AdNetwork> net;
    RecordingPolicy* policy = nullptr;
    AdRigOptions options;

    explicit AdRig(AdRigOptions o = {}) : options(o) {
        content::ResetAppRunState();
        AdConstants::limitAds = o.limitAds;
        engine.app().persistentDataPath = dir.path();
        net = std::make_unique<content::AdNetwork>(engine, AdBehaviour::Parse(o.behaviour, 1));
        if (o.probeUrl.empty())
            WebRequest::Simulate(o.online ? WebResult{false, 204, ""} : WebResult{true, 0, "offline"});
        else
            Settings::Set("connectivity_probe_url", o.probeUrl);
        engine.Build([] { GameObject::Create("TaldoAnalysisManager").AddComponent<TaldoAnalysisManager>(); });
        GameObject::Instantiate(content::ProfileOwnerPrefab());
        PlayerDataController::Instance->playerData.isNotFirstTime = o.firstVisitDone;
        engine.Build([&] {
            auto& root = GameObject::Create("AdsManager");
            policy = &root.AddComponent<RecordingPolicy>();
            policy->removeAds = o.removeAds;
            policy->testMode = o.testMode;
        });
        if (o.startUp) StartUp();
    }
    ~AdRig() {
        WebRequest::Simulate(std::nullopt);
        Settings::ClearOverrides();
    }

    void StartUp() {
        // As the content does, with the designer values a test may turn.
        GameObject::Instantiate(content::BannerBackdropPrefab());
        engine.Build([&] {
            auto& root = GameObject::Instantiate(content::AdStartUpPrefab());
            auto* mediation = root.GetComponent<MediationInitialization>();
            auto* check = root.GetComponent<InternetCheck>();
            ASSERT_TRUE(mediation && check);
            mediation->shouldInitializeMediation = options.shouldInitializeMediation;
            check->maxInternetCheckTimer = options.checkTimeout;
        });
    }

    // Frames until `done` holds, sleeping a little between them, for answers that come from
    // real sockets; false when `seconds` of real time pass first.
    template <class Done>
    bool FramesUntil(Done done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.Step(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02);
    }
    // Enough frames for the check, the SDK start-up and every first load to answer.
    void Settle() { Frames(12); }

    AdmobAdListener& adapter() { return *AdmobAdListener::instance; }
    AdSdk& sdk() { return net->sdk(); }
    BgManager& bg() { return *BgManager::instance; }
    int Count(std::string_view line) const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l == line;
        return n;
    }
    int Labels(const std::string& label) {
        int n = 0;
        for (const auto& e : engine.analytics().events())
            n += e.name == "Ads_Analysis" && e.parameters.size() == 1 && e.parameters[0].second == label;
        return n;
    }
};

}  // namespace kh::test
