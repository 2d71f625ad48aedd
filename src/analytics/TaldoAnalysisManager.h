#pragma once
// The back-end switch for advertising events ("Ads_Analysis") and mini events.
#include <string>

#include "platform/Script.h"

enum class AnalyticsType : int { BUILTIN = 0, FIREBASE = 1, FACEBOOK = 2, NONE = 3 };

class TaldoAnalysisManager : public kh::Script {
public:
    static inline kh::Ref<TaldoAnalysisManager> Instance;

    AnalyticsType analyticsType = AnalyticsType::BUILTIN;  // designer-set, forced back on activation
    bool isFirstTime = true;
    bool isFirebaseInitialized = false;

    void Awake() override;
    void OnEnable() override;

    // "Ads_Analysis" with one parameter: the build's version text = adType.
    void AdAnalysis(const std::string& adType);
    void CustomeAdAnalysis(const std::string& adType);
    // "Mini_Events" with "Events" = eventType.
    void miniEvents(const std::string& eventType);

private:
    void Send(const std::string& eventName, const std::string& key, const std::string& value);
};
