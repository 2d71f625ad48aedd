#pragma once
// The mobile ad SDK stand-in. As a real SDK does, it answers on a thread of its own: every
// event (initialisation, load, failure, opening, reward, close) is delivered there, and game
// code hands whatever touches the scene to the main-thread dispatcher. How the network
// behaves is set per run (AdBehaviour) and follows from the run's seed. Time inside the SDK
// is counted in main-loop frames (Pump), so a seed gives the same events on the same frames
// however fast the machine runs, and a headless run never waits on real time for an ad.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kh {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A banner size in density-independent units; `fullWidth` is the adaptive size that spans
// the screen.
struct AdSize {
    int width = 320;
    int height = 50;
    bool fullWidth = false;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize FullWidth() { return {0, 50, true}; }
};

// What the network serves; the index of AdBehaviour::fill.
enum class AdKind : std::uint8_t { Banner, Native, Static, Video, Rewarded };

struct AdError {
    std::string message;
    std::string text;          // the full error text
    std::string responseInfo;  // what the mediation chain answered
};

enum class AdapterState { NotReady, Ready };
// Adapter class name and state, in the SDK's order.
using InitializationStatus = std::vector<std::pair<std::string, AdapterState>>;

// How the ad network behaves during one run.
struct AdBehaviour {
    std::array<bool, 5> fill{true, true, true, true, true};  // by AdKind
    int latencyFrames = 3;     // frames from a load (or the initialisation) to its answer
    float failureRate = 0;     // chance that a load fails although its kind fills
    bool watchToEnd = true;    // rewarded videos are watched to the end (else closed early)
    int showFrames = 2;        // frames an interstitial or video stays on screen
    InitializationStatus adapters{{"GoogleMobileAds.Mediation.AppLovin", AdapterState::Ready},
                                  {"GoogleMobileAds.Mediation.UnityAds", AdapterState::Ready}};
    std::uint64_t seed = 1;

    // "key=value,key=value": fill=all|none|KIND+KIND, nofill=KIND+KIND, latency=FRAMES,
    // fail=CHANCE (0 to 1), reward=watch|skip, show=FRAMES, adapters=ready|none|mixed (KIND is
    // banner, native, static, video or rewarded). An empty text is the default behaviour.
    // Throws std::invalid_argument naming the bad part.
    static AdBehaviour Parse(const std::string& text, std::uint64_t seed);
    std::string Describe() const;
};

class AdSdk;

// Handlers are set on the main thread before Load or Show and called on the SDK's thread.
struct AdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const AdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnUserEarnedReward;
};

struct AdRequest {};

class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    AdObject(AdSdk& sdk, AdKind kind, std::string unitId) : sdk_(sdk), kind_(kind), unitId_(std::move(unitId)) {}
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdEvents events;

    AdKind kind() const { return kind_; }
    const std::string& unitId() const { return unitId_; }
    bool IsLoaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    void LoadAd(const AdRequest& request);
    // No more events reach a destroyed object.
    void Destroy() {
        destroyed_ = true;
        loaded_ = false;
    }

protected:
    friend class AdSdk;
    AdSdk& sdk_;
    AdKind kind_;
    std::string unitId_;
    std::atomic<bool> loaded_{false};
    std::atomic<bool> showing_{false};
    std::atomic<bool> destroyed_{false};
};

// An interstitial or a rewarded video: shown full screen, then closed (and used up).
class FullScreenAd : public AdObject {
public:
    using AdObject::AdObject;
    void Show();
};

class BannerView : public AdObject {
public:
    BannerView(AdSdk& sdk, AdKind kind, std::string unitId, AdSize size, AdPosition position)
        : AdObject(sdk, kind, std::move(unitId)), size_(size), position_(position) {}
    // A loaded banner shows itself; Show and Hide switch it afterwards.
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    bool visible() const { return visible_ && loaded_; }
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    void SetPosition(AdPosition p) { position_ = p; }
    AdPosition position() const { return position_; }

private:
    AdSize size_;
    std::atomic<AdPosition> position_;
    std::atomic<bool> visible_{true};
};

class AdSdk {
public:
    AdSdk(AdBehaviour behaviour, float screenDpi, int screenWidthPixels);
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // The SDK of this app run, if the app made one.
    static AdSdk* Current() { return current_; }
    static void SetCurrent(AdSdk* sdk) { current_ = sdk; }

    // Calls `done` on the SDK's thread with the mediation adapters' states.
    void Initialize(std::function<void(const InitializationStatus&)> done);
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position,
                                                 AdKind kind = AdKind::Banner);
    std::shared_ptr<FullScreenAd> CreateInterstitial(const std::string& unitId, AdKind kind);
    std::shared_ptr<FullScreenAd> CreateRewarded(const std::string& unitId);

    // One main-loop frame: the SDK's thread delivers every event now due, and Pump returns
    // when it has. Called by the dispatcher before it drains, on the main thread.
    void Pump();
    bool OnSdkThread() const { return std::this_thread::get_id() == worker_.get_id(); }
    const AdBehaviour& behaviour() const { return behaviour_; }
    float PixelsPerUnit() const;
    // Ads shown so far, by kind (for the printout and tests).
    int shownCount(AdKind k) const { return shown_[static_cast<int>(k)]; }

private:
    friend class AdObject;
    friend class FullScreenAd;
    friend class BannerView;
    struct Pending {
        std::uint64_t due;
        std::uint64_t order;
        std::function<void()> fire;
    };
    void After(int frames, std::function<void()> fire);
    void Load(const std::shared_ptr<AdObject>& ad);
    void Show(const std::shared_ptr<FullScreenAd>& ad);
    void Run();

    AdBehaviour behaviour_;
    float dpi_;
    int screenWidth_;
    std::mt19937_64 rng_;
    std::array<std::atomic<int>, 5> shown_{};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Pending> pending_;
    std::uint64_t frame_ = 0;      // frames pumped (main thread, under the mutex)
    std::uint64_t delivered_ = 0;  // frames whose events have run (SDK thread)
    std::uint64_t order_ = 0;
    bool stop_ = false;
    std::thread worker_;
    static inline AdSdk* current_ = nullptr;
};

}  // namespace kh
