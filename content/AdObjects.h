#pragma once
// The app-run ad objects: the device tier check, the banner backdrop, the ad start-up object
// (connectivity check, SDK start-up and the network adapter) and the policy's template, plus
// the SDK of the run, pumped by the main loop.
#include <memory>

#include "platform/AdSdk.h"
#include "platform/Prefab.h"

namespace kh {
class Engine;
}

namespace kh::content {

// The ad SDK of one app run: current while it lives, advanced once a frame by the engine's
// dispatcher before it drains.
class AdNetwork {
public:
    AdNetwork(Engine& engine, AdBehaviour behaviour);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;
    AdSdk& sdk() { return *sdk_; }

private:
    Engine& engine_;
    std::unique_ptr<AdSdk> sdk_;
    int pump_ = 0;
};

// TaldoDeviceSettings: its check runs as it is created.
Prefab DeviceSettingsPrefab();
// BgManager with its three backdrop panels, all hidden.
Prefab BannerBackdropPrefab();
// InternetCheck + MediationInitialization + AdmobAdListener, ad units from the settings.
Prefab AdStartUpPrefab();
// The placement policy, as the menu navigator's `adsManager` template.
Prefab AdsManagerPrefab();

// App start: the tier check, then the backdrop and the start-up object (whose connectivity
// check starts at once). Each is kept across scene loads.
void CreateAdObjects();

}  // namespace kh::content
