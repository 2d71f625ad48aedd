#pragma once
// The SDK start-up: initialises the ad SDK with its mediation adapters and starts loading once
// an adapter reports ready (or at once when initialisation is switched off).
#include "platform/AdSdk.h"
#include "platform/GameObject.h"
#include "platform/Script.h"

class MediationInitialization : public kh::Script {
public:
    static inline kh::Ref<MediationInitialization> Instance;

    bool shouldInitializeMediation = true;
    bool isMediationInitialized = false;
    kh::Ref<kh::GameObject> adController;  // carried, not used

    void Awake() override;
    void InitializeAdmobMediation();
    // The offline hook, run once when the first check finds no connection.
    void initializeAdController();

    // The SDK's completion callback, with the adapters' states.
    void OnInitialized(const kh::InitializationStatus& status);

private:
    void LoadAds();
};
