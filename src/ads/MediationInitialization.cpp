/*
 * Brings up the ad SDK and then asks the AdmobAdListener on the same object to load ads. With
 * shouldInitializeMediation set, loading waits for the SDK's completion callback; with it clear,
 * loading starts at once.
 */
#include "ads/MediationInitialization.h"

#include "ads/AdmobAdListener.h"
#include "platform/Log.h"

void MediationInitialization::Awake() {
    Instance = this;
    kh::GameObject::DontDestroyOnLoad(gameObject());
}

void MediationInitialization::InitializeAdmobMediation() {
    kh::Log::Write("------Initializing Admob------");
    if (shouldInitializeMediation) {
        // The return below is reached with or without a current SDK, so without one no ads are
        // requested here.
        if (auto* sdk = kh::AdSdk::Current())
            sdk->Initialize([self = kh::Ref<MediationInitialization>(this)](const kh::InitializationStatus& status) {
                if (auto* m = self.get()) m->OnInitialized(status);
            });
        return;
    }
    LoadAds();
}

void MediationInitialization::initializeAdController() {}

void MediationInitialization::OnInitialized(const kh::InitializationStatus& status) {
    // On the SDK's thread: only flags and log lines here; loadAds hands the loading over.
    for (const auto& [className, state] : status) {
        if (state == kh::AdapterState::NotReady) {
            kh::Log::Write("Adapter: " + className + " not ready.");
        } else {
            kh::Log::Write("Adapter: " + className + "  ready.");
            isMediationInitialized = true;
        }
    }
    // One adapter that is not NotReady is enough. An empty status list starts nothing, unless an
    // earlier callback already set the flag.
    if (isMediationInitialized) LoadAds();
}

void MediationInitialization::LoadAds() {
    if (auto* adapter = gameObject().GetComponent<AdmobAdListener>()) adapter->loadAds();
    kh::Log::Write("------Admob Initialized Successful------");
}
