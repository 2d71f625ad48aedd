/*
 * Puts a narrating ad policy over the engine for one app run and answers the revive offer when it
 * opens. AdsRun sets up the simulated network and connectivity first, then the manager object,
 * then the other ad objects, and hands the manager its output function. Calls on the manager land
 * in NarratedAds, which lets the base class decide and act and then words the outcome from state
 * sampled around that call. Observe runs once a frame beside this and compares the revive menu
 * with the frame before.
 */
#include "AdsPrintout.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <stdexcept>

#include "ads/AdConstants.h"
#include "ads/AdmobAdListener.h"
#include "ads/AdsManager.h"
#include "ads/InternetCheck.h"
#include "content/AdObjects.h"
#include "level/HudMenuManager.h"
#include "platform/DeviceFacts.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/WebRequest.h"
#include "results/ReviveMenuManager.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

// Why nothing of a kind is there to show.
std::string Missing(const char* what, bool videoKind) {
    // Being offline outranks the other reasons, and a check object that does not exist yet counts
    // as offline.
    if (!InternetCheck::Instance || !InternetCheck::Instance->isInternetAvailable) return fmt::format("no {} (offline)", what);
    if (videoKind && AdConstants::limitAds) return fmt::format("no {} (low-end device)", what);
    return fmt::format("no {} loaded", what);
}

const char* PurposeName(AdsManager::RewardFor purpose) {
    switch (purpose) {
        case AdsManager::RewardFor::UnlockLevel: return "level unlock";
        case AdsManager::RewardFor::Revive: return "revive";
        case AdsManager::RewardFor::DoubleCoins: return "double coins";
        // Leaves the switch for the final return, which also catches a value outside the
        // enumerators.
        case AdsManager::RewardFor::FreeCoins: break;
    }
    return "free coins";
}

// The real policy, narrating each decision to the printout.
class NarratedAds : public AdsManager {
public:
    // Must be set before an override speaks: Tell calls it unchecked, and an empty std::function
    // throws.
    AdsRun::Say say;

    void showMenuInterstitial() override {
        // Both are read before the base call, so the line tells what the decision was based on,
        // not what showing an ad left behind.
        const bool first = FirstVisit();
        const bool video = Video();
        AdsManager::showMenuInterstitial();
        Tell("menu interstitial", first ? "skipped: a new profile's first visit"
                                  : video ? "video interstitial shown"
                                          : "skipped: " + Missing("video interstitial", true));
    }
    bool isMenuAdReadyToShow() override {
        const bool first = FirstVisit();
        const bool ready = AdsManager::isMenuAdReadyToShow();
        // Only a refusal is told here; a ready answer prints nothing.
        if (!ready)
            Tell("menu interstitial",
                 first ? "skipped: a new profile's first visit" : "skipped: " + Missing("video interstitial", true));
        return ready;
    }
    bool isGamePlayAdReadyToShow() override {
        const bool ready = AdsManager::isGamePlayAdReadyToShow();
        if (!ready) Tell("gameplay interstitial", "skipped: " + Missing("interstitial", false));
        return ready;
    }
    void ShowPlacementAd() override {
        const bool video = Video();
        const bool loaded = Static();
        AdsManager::ShowPlacementAd();
        // Video outranks static when both are loaded. With neither and no connection the outcome
        // reads "skipped: no interstitial (offline), banner hidden".
        Tell("gameplay interstitial", video    ? "video interstitial shown, banner hidden"
                                      : loaded ? "static interstitial shown, banner hidden"
                                               : "skipped: " + Missing("interstitial", false) + ", banner hidden");
    }
    bool ShowPlacementAdForReset() override {
        // A shown one is told by ShowPlacementAd.
        const bool shown = AdsManager::ShowPlacementAdForReset();
        if (!shown) Tell("reset interstitial", "skipped: " + Missing("static interstitial", false));
        return shown;
    }
    void RequestBanner() override {
        AdsManager::RequestBanner();
        auto* a = AdmobAdListener::instance.get();
        // Looked up after the base call, unlike the interstitials, because the view's visibility
        // is itself the outcome.
        const bool shown = a && a->bannerView && a->bannerView->visible();
        // Speaks only on a change, so repeated requests for a banner already up print one line.
        if (shown != bannerShown_) Tell("banner", shown ? "shown" : "skipped: " + Missing("banner", false));
        bannerShown_ = shown;
    }
    void RemoveBanner() override {
        AdsManager::RemoveBanner();
        // Forgets the banner so that the next request that shows it is told again.
        bannerShown_ = false;
    }
    void ShowRewardedAdd() override {
        const std::string purpose = PurposeName(PurposeOfFlags());
        const bool loaded = AdmobAdListener::instance && AdmobAdListener::instance->IsRewardedAdLoaded();
        AdsManager::ShowRewardedAdd();
        Tell("rewarded video", "for " + purpose + ": " + (loaded ? "shown" : "skipped: " + Missing("rewarded video", true)));
    }
    void admobRewardedAdCallBack(bool isSucces) override {
        // Falls back on the flags when no showing is on record. Like the gold below, it is read
        // before the base call settles the reward.
        const std::string purpose = PurposeName(showingFor().value_or(PurposeOfFlags()));
        const std::int64_t goldBefore = Gold();
        AdsManager::admobRewardedAdCallBack(isSucces);
        if (!isSucces) {
            Tell("rewarded video", "closed early: no reward");
            return;
        }
        // Holds this call's result only once the base call has returned.
        if (!lastRewardPaid()) {
            Tell("reward", purpose + ": nothing to pay it to");
            return;
        }
        // The payment is measured, not looked up: 500 gold before and 700 after prints ", +200
        // gold". With no difference the amount is left out, as in "revive paid".
        const std::int64_t paid = Gold() - goldBefore;
        Tell("reward", purpose + " paid" + (paid ? fmt::format(", +{} gold", paid) : std::string()));
    }

private:
    // The padding lines the text up with the "ads" and "revive offer" lines.
    void Tell(const std::string& what, const std::string& outcome) { say(fmt::format("ad           {}: {}", what, outcome)); }
    // Without a profile owner this is false, so the visit is not called a first one.
    static bool FirstVisit() { return PlayerDataController::Instance && !PlayerDataController::Instance->playerData.isNotFirstTime; }
    static bool Video() { return AdmobAdListener::instance && AdmobAdListener::instance->IsVideoAdAvailAble(); }
    static bool Static() { return AdmobAdListener::instance && AdmobAdListener::instance->IsStaticAdAvailAble(); }
    static int Gold() { return PlayerDataController::Instance ? PlayerDataController::Instance->playerData.PlayerGold : 0; }
    bool bannerShown_ = false;
};

}  // namespace

// CLI11 keeps references to the fields of options and fills them while parsing, so options must
// outlive the parse.
void AddAdOptions(CLI::App& command, AdOptions& options) {
    command
        .add_option("--ads", options.behaviour,
                    "How the ad network behaves: fill=all|none|KINDS, nofill=KINDS, latency=FRAMES, fail=CHANCE, "
                    "reward=watch|skip, show=FRAMES, adapters=ready|none|mixed (KINDS: banner+native+static+video+"
                    "rewarded; default: every kind fills)")
        ->type_name("TEXT");
    // default_str only words the help; the value used comes from AdOptions' initialiser, so the
    // two must change together. The same goes for --revive.
    command.add_option("--net", options.net, "Connectivity check: online or offline (answered here, no traffic), or probe")
        ->check(CLI::IsMember({"online", "offline", "probe"}))
        ->default_str("online");
    command.add_option("--revive", options.revive, "Answer to the revive offer: decline or accept")
        ->check(CLI::IsMember({"decline", "accept"}))
        ->default_str("decline");
}

AdsRun::AdsRun(Engine& engine, const AdOptions& options, std::uint64_t seed, Say say)
    : engine_(engine), options_(options), say_(std::move(say)) {
    // Parsed first, so a bad text throws before the engine or the connectivity answer is touched.
    AdBehaviour behaviour = AdBehaviour::Parse(options.behaviour, seed);
    ApplyDeviceFacts(engine.app(), ReadDeviceFacts());
    if (options.net == "probe")
        WebRequest::Simulate(std::nullopt);
    else
        WebRequest::Simulate(options.net == "online" ? WebResult{false, 204, ""} : WebResult{true, 0, "simulated: offline"});
    // Describe has to run before behaviour is moved into the network below.
    say_(fmt::format("ads          {}; connectivity {}; device \"{}\", {} MB", behaviour.Describe(), options.net,
                     engine.app().operatingSystem, engine.app().systemMemorySizeMb));
    network_ = std::make_unique<content::AdNetwork>(engine, std::move(behaviour));
    engine.Build([this] {
        auto& o = GameObject::Create("AdsManager");
        o.AddComponent<NarratedAds>().say = say_;
    });
    content::CreateAdObjects();
    if (AdConstants::limitAds) say_("ads          a low-end device: no video interstitials or rewarded videos");
}

AdsRun::~AdsRun() {
    // The disable hooks of the loading screen and the promo panels ask for the banner: with
    // no policy they ask nothing, so the app's end shows, counts and prints no ad.
    AdsManager::instance = nullptr;
    engine_.Shutdown();
    network_.reset();
    // The simulated answer outlives this object unless cleared, and a scripted run starts a second
    // session in the same process after its trial.
    WebRequest::Simulate(std::nullopt);
}

bool AdsRun::Observe() {
    if (!options_.answerRevive) return false;
    auto* hud = HudMenuManager::instance.get();
    const bool open = hud && hud->reviveMenu && hud->reviveMenu->activeInHierarchy();
    // True only on the frame the menu opens: an offer open on frames 10 to 12 is answered on 10. A
    // missing HUD counts as closed, so the next offer is answered afresh.
    const bool opened = open && !offerOpen_;
    // Stored before the early returns, so an offer without a dialog component is not tried again
    // each frame.
    offerOpen_ = open;
    if (!opened) return false;
    auto* dialog = hud->reviveMenu->GetComponent<ReviveMenuManager>();
    if (!dialog) return false;
    const bool accept = options_.revive == "accept";
    // Said before the dialog is called, so lines set off by the answer follow it.
    say_(fmt::format("revive offer a rewarded video is ready: {}", accept ? "accepted" : "declined"));
    if (accept)
        dialog->YesRevive();
    else
        dialog->NoRevive();
    return accept;
}

}  // namespace kh::app
