/*
 * Funnels ad and mini events through Send, which chooses what to do from analyticsType. Each
 * activation sets that field to BUILTIN, so another value only holds when it is assigned after
 * OnEnable.
 */
#include "analytics/TaldoAnalysisManager.h"

#include "platform/AnalyticsService.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

void TaldoAnalysisManager::Awake() {
    Instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

void TaldoAnalysisManager::OnEnable() { analyticsType = AnalyticsType::BUILTIN; }

void TaldoAnalysisManager::AdAnalysis(const std::string& adType) {
    Send("Ads_Analysis", kh::Application::version(), adType);
}

void TaldoAnalysisManager::CustomeAdAnalysis(const std::string& adType) {
    Send("Ads_Analysis", kh::Application::version(), adType);
}

void TaldoAnalysisManager::miniEvents(const std::string& eventType) { Send("Mini_Events", "Events", eventType); }

void TaldoAnalysisManager::Send(const std::string& eventName, const std::string& key, const std::string& value) {
    if (analyticsType == AnalyticsType::NONE) {
        kh::Log::Write("No analytics sent");
        return;
    }
    // FIREBASE and FACEBOOK end here without a log line; only BUILTIN reaches the custom event
    // call.
    if (analyticsType != AnalyticsType::BUILTIN) return;
    kh::Analytics::CustomEvent(eventName, {{key, value}});
}
