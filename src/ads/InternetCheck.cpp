/*
 * Finds out whether the network is reachable by requesting a configured address, and stores the
 * answer in isInternetAvailable, which the ad adapter reads before it requests ads. The first
 * failure and the first success each trigger their own start-up call on the
 * MediationInitialization of the same game object.
 */
#include "ads/InternetCheck.h"

#include "ads/MediationInitialization.h"
#include "platform/AnalyticsService.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/WebRequest.h"

void InternetCheck::Awake() {
    Instance = this;
    kh::Time::SetTimeScale(1);
    StartCoroutine(CheckForInternetAvailability());
}

void InternetCheck::CheckInternetAvailablity() { StartCoroutine(CheckForInternetAvailability()); }

kh::Routine InternetCheck::CheckForInternetAvailability() {
    // The request lives in this sequence: stopping the sequence drops and aborts it.
    const auto request = kh::WebRequest::Get(kh::Settings::Get("connectivity_probe_url"), maxInternetCheckTimer);
    // Waits at least one frame before it first looks at the request, then checks once per frame.
    do {
        co_await kh::NextFrame{};
    } while (!request->isDone());

    auto* mediation = gameObject().GetComponent<MediationInitialization>();
    if (request->result().failed()) {
        kh::Log::Write("------No Internet------");
        isInternetAvailable = false;
        // Only the first failed check makes this call. A later success can still start the
        // mediation, because that has a flag of its own.
        if (!initializeAdController) {
            if (mediation) mediation->initializeAdController();
            initializeAdController = true;
        }
    } else {
        // Set before the mediation is started, because LoadAdsNow requests nothing while this is
        // false.
        isInternetAvailable = true;
        kh::Log::Write("------Internet Available------");
        // A check still in flight ends here without a result.
        StopAllCoroutines();
        if (!initializeMediation) {
            if (mediation) mediation->InitializeAdmobMediation();
            initializeMediation = true;
        }
    }
    // Reported after a failed check as well, with the application version as key and Net_True or
    // Net_False as value.
    kh::Analytics::CustomEvent("Ads_Analysis",
                               {{kh::Application::version(), std::string("Net_") + (isInternetAvailable ? "True" : "False")}});
}
