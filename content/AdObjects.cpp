/*
 * Ties one ad SDK to the engine's frame loop and describes the app-run ad objects as prefabs, each
 * a name plus a lambda that fills a new root object. CreateAdObjects instantiates three of them;
 * the policy's prefab is only described here, for the code that instantiates it later. Ad unit ids
 * come from Settings when a prefab is built, not when it is described.
 */
#include "content/AdObjects.h"

#include "ads/AdmobAdListener.h"
#include "ads/AdsManager.h"
#include "ads/BgManager.h"
#include "ads/InternetCheck.h"
#include "ads/MediationInitialization.h"
#include "analytics/TaldoDeviceSettings.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/Ui.h"

namespace kh::content {

AdNetwork::AdNetwork(Engine& engine, AdBehaviour behaviour)
    : engine_(engine),
      sdk_(std::make_unique<AdSdk>(std::move(behaviour), engine.app().screenDpi, engine.app().screenWidth)) {
    AdSdk::SetCurrent(sdk_.get());
    // The pump holds a raw pointer to the SDK, so its id is kept and the pump has to be removed
    // before sdk_ is destroyed.
    pump_ = engine_.dispatcher().AddPump([sdk = sdk_.get()] { sdk->Pump(); });
}

AdNetwork::~AdNetwork() {
    // sdk_ is destroyed after this body ends, so the pump is gone before its pointer goes stale.
    engine_.dispatcher().RemovePump(pump_);
    // Another AdNetwork may have made its own SDK current since; that one must stay current.
    if (AdSdk::Current() == sdk_.get()) AdSdk::SetCurrent(nullptr);
}

Prefab DeviceSettingsPrefab() {
    return Prefab("TaldoDeviceSettings", [](GameObject& root) {
        root.AddComponent<TaldoDeviceSettings>();
        GameObject::DontDestroyOnLoad(root);
    });
}

Prefab BannerBackdropPrefab() {
    return Prefab("BannerBackdrop", [](GameObject& root) {
        auto panel = [&root](const char* name) {
            auto& o = GameObject::Create(name, &root.transform());
            o.SetActive(false);
            return &o.AddComponent<Panel>();
        };
        auto& bg = root.AddComponent<BgManager>();
        bg.rectTransformTop = panel("BannerBgTop");
        bg.rectTransformTopRight = panel("BannerBgTopRight");
        bg.rectTransformBottomLeftNative = panel("NativeBgBottomLeft");
    });
}

Prefab AdStartUpPrefab() {
    return Prefab("AdStartUp", [](GameObject& root) {
        root.AddComponent<InternetCheck>();
        // The controller is the root itself, the same object that gets the AdmobAdListener on the
        // next line.
        root.AddComponent<MediationInitialization>().adController = &root;
        // The ids are assigned after AddComponent returns, so code running during the add would
        // still see the fields' defaults.
        auto& a = root.AddComponent<AdmobAdListener>();
        a.gp_admobAppId = Settings::Get("admob_app_id");
        a.gp_admobBanner = Settings::Get("admob_banner");
        a.gp_admobStatic = Settings::Get("admob_static");
        a.gp_admobInterstitial = Settings::Get("admob_interstitial");
        a.gp_admobRewarded = Settings::Get("admob_rewarded");
        a.gb_admobNativeBanner = Settings::Get("admob_native_banner");
        a.ios_admobAppId = Settings::Get("ios_admob_app_id");
        a.ios_admobBanner = Settings::Get("ios_admob_banner");
        a.ios_admobStatic = Settings::Get("ios_admob_static");
        a.ios_admobInterstitial = Settings::Get("ios_admob_interstitial");
        a.ios_admobRewarded = Settings::Get("ios_admob_rewarded");
        a.ios_admobNativeBanner = Settings::Get("ios_admob_native_banner");
        a.testBanner = Settings::Get("admob_test_banner");
        a.testInterstitial = Settings::Get("admob_test_interstitial");
        a.testRewarded = Settings::Get("admob_test_rewarded");
        a.bannerPosition = AdPosition::Top;
        a.nativeBannerPosition = AdPosition::BottomLeft;
    });
}

Prefab AdsManagerPrefab() {
    return Prefab("AdsManager", [](GameObject& root) { root.AddComponent<AdsManager>(); });
}

void CreateAdObjects() {
    GameObject::Instantiate(DeviceSettingsPrefab());
    GameObject::Instantiate(BannerBackdropPrefab());
    GameObject::Instantiate(AdStartUpPrefab());
}

}  // namespace kh::content
