/*
 * Plays the part of an ad network: a worker thread fires events at frames counted by Pump rather
 * than by a clock. Load, Show and Initialize queue closures through After; Pump advances the frame
 * and, when something is due, wakes Run and blocks until that batch has fired. The mutex guards
 * the queue, the frame counters and the random draws, and is released while handlers run so that
 * they can queue more work. Parse turns a text into the settings that decide each outcome.
 */
#include "platform/AdSdk.h"

#include <algorithm>
#include <fmt/format.h>
#include <sstream>
#include <stdexcept>

namespace kh {

namespace {

// Must keep the order of AdKind: ParseKind casts the index to the enum, and Describe indexes fill
// with it.
constexpr const char* kKindNames[] = {"banner", "native", "static", "video", "rewarded"};

AdKind ParseKind(const std::string& name, const std::string& part) {
    for (int i = 0; i < 5; ++i)
        if (name == kKindNames[i]) return static_cast<AdKind>(i);
    throw std::invalid_argument("unknown ad kind \"" + name + "\" in \"" + part + "\"");
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, sep))
        if (!item.empty()) out.push_back(item);
    return out;
}

int ParseFrames(const std::string& value, const std::string& part) {
    std::size_t used = 0;
    int n = -1;
    try {
        n = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi stops at the first non-digit, so comparing the count it used with the length refuses
    // "12x"; an empty value passes that comparison but is caught because n is still -1.
    if (used != value.size() || n < 1 || n > 10000)
        throw std::invalid_argument("\"" + part + "\": expected a number of frames from 1 to 10000");
    return n;
}

}  // namespace


AdBehaviour AdBehaviour::Parse(const std::string& text, std::uint64_t seed) {
    AdBehaviour b;
    b.seed = seed;
    for (const auto& part : Split(text, ',')) {
        const auto eq = part.find('=');
        if (eq == std::string::npos) throw std::invalid_argument("\"" + part + "\": expected key=value");
        const std::string key = part.substr(0, eq);
        const std::string value = part.substr(eq + 1);
        if (key == "fill" || key == "nofill") {
            const bool fills = key == "fill";
            if (value == "all" || value == "none") {
                // fill=all and nofill=none give true; fill=none and nofill=all give false.
                b.fill.fill(fills == (value == "all"));
            } else {
                // A fill list is the whole set, so it starts from nothing; a nofill list only
                // takes kinds away from what earlier parts left. "fill=video" leaves video alone,
                // while "nofill=banner" on the defaults leaves the other four.
                if (fills) b.fill.fill(false);
                for (const auto& kind : Split(value, '+')) b.fill[static_cast<int>(ParseKind(kind, part))] = fills;
            }
        } else if (key == "latency") {
            b.latencyFrames = ParseFrames(value, part);
        } else if (key == "show") {
            b.showFrames = ParseFrames(value, part);
        } else if (key == "fail") {
            std::size_t used = 0;
            float chance = -1;
            try {
                chance = std::stof(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Written as a negation so that NaN, which stof accepts and which fails both
            // comparisons, is refused too.
            if (used != value.size() || !(chance >= 0 && chance <= 1))
                throw std::invalid_argument("\"" + part + "\": expected a chance from 0 to 1");
            b.failureRate = chance;
        } else if (key == "reward") {
            if (value != "watch" && value != "skip") throw std::invalid_argument("\"" + part + "\": expected watch or skip");
            b.watchToEnd = value == "watch";
        } else if (key == "adapters") {
            if (value == "ready") {
                for (auto& a : b.adapters) a.second = AdapterState::Ready;
            } else if (value == "none") {
                for (auto& a : b.adapters) a.second = AdapterState::NotReady;
            } else if (value == "mixed") {
                b.adapters[0].second = AdapterState::Ready;
                b.adapters[1].second = AdapterState::NotReady;
            } else {
                throw std::invalid_argument("\"" + part + "\": expected ready, none or mixed");
            }
        } else {
            throw std::invalid_argument("unknown ad behaviour \"" + key + "\"");
        }
    }
    return b;
}

std::string AdBehaviour::Describe() const {
    std::vector<std::string> fills;
    for (int i = 0; i < 5; ++i)
        if (fill[i]) fills.emplace_back(kKindNames[i]);
    std::vector<std::string> ready;
    for (const auto& a : adapters) ready.emplace_back(a.second == AdapterState::Ready ? "ready" : "not-ready");
    return fmt::format("fill {}, latency {} frames, failures {:g}, rewarded videos {}, {} frames on screen, adapters {}, seed {}",
                       fills.empty() ? "none" : fmt::format("{}", fmt::join(fills, "+")), latencyFrames, failureRate, watchToEnd ? "watched" : "closed early",
                       showFrames, fmt::join(ready, "+"), seed);
}

void AdObject::LoadAd(const AdRequest& request) {
    (void)request;
    // The queued answer shares ownership, so the ad outlives a caller that drops it; the ad must
    // already be held by a shared_ptr.
    sdk_.Load(shared_from_this());
}

void FullScreenAd::Show() { sdk_.Show(std::static_pointer_cast<FullScreenAd>(shared_from_this())); }

float BannerView::GetWidthInPixels() const {
    return size_.fullWidth ? static_cast<float>(sdk_.screenWidth_) : static_cast<float>(size_.width) * sdk_.PixelsPerUnit();
}

float BannerView::GetHeightInPixels() const { return static_cast<float>(size_.height) * sdk_.PixelsPerUnit(); }

// The worker starts in the body, when the members it uses are built; rng_ reads the seed from the
// member because the parameter has been moved from.
AdSdk::AdSdk(AdBehaviour behaviour, float screenDpi, int screenWidthPixels)
    : behaviour_(std::move(behaviour)), dpi_(screenDpi), screenWidth_(screenWidthPixels), rng_(behaviour_.seed) {
    worker_ = std::thread([this] { Run(); });
}

AdSdk::~AdSdk() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The worker must have ended before the members it uses are destroyed; events still queued are
    // dropped.
    worker_.join();
    if (current_ == this) current_ = nullptr;
}

// 160 dpi is one pixel per unit: at 320 dpi a 320-unit banner is 640 pixels wide. A dpi of zero or
// less falls back to one to one.
float AdSdk::PixelsPerUnit() const { return dpi_ > 0 ? dpi_ / 160.0f : 1.0f; }

void AdSdk::Initialize(std::function<void(const InitializationStatus&)> done) {
    After(behaviour_.latencyFrames, [done = std::move(done), status = behaviour_.adapters] { done(status); });
}

std::shared_ptr<BannerView> AdSdk::CreateBannerView(const std::string& unitId, AdSize size, AdPosition position, AdKind kind) {
    return std::make_shared<BannerView>(*this, kind, unitId, size, position);
}

std::shared_ptr<FullScreenAd> AdSdk::CreateInterstitial(const std::string& unitId, AdKind kind) {
    return std::make_shared<FullScreenAd>(*this, kind, unitId);
}

std::shared_ptr<FullScreenAd> AdSdk::CreateRewarded(const std::string& unitId) {
    return std::make_shared<FullScreenAd>(*this, AdKind::Rewarded, unitId);
}

void AdSdk::After(int frames, std::function<void()> fire) {
    std::lock_guard lock(mutex_);
    // At least one frame ahead, so nothing fires in the frame that queued it, even from a handler.
    // At frame 10 a latency of 3 is due at 13; order_ keeps events of one frame in the order they
    // were queued.
    pending_.push_back({frame_ + static_cast<std::uint64_t>(std::max(frames, 1)), order_++, std::move(fire)});
}

void AdSdk::Load(const std::shared_ptr<AdObject>& ad) {
    ad->loaded_ = false;
    bool fills;
    bool fails;
    {
        // The draw is made for every load, so one seed gives one sequence of outcomes.
        std::lock_guard lock(mutex_);
        fills = behaviour_.fill[static_cast<int>(ad->kind())];
        fails = std::uniform_real_distribution<float>(0, 1)(rng_) < behaviour_.failureRate;
    }
    After(behaviour_.latencyFrames, [ad, fills, fails] {
        if (ad->destroyed_) return;
        if (fills && !fails) {
            ad->loaded_ = true;
            if (ad->events.OnAdLoaded) ad->events.OnAdLoaded();
            return;
        }
        AdError e = fills ? AdError{"Internal error.", "Code: 0, Message: Internal error.", "mediation: request timed out"}
                          : AdError{"No fill.", "Code: 3, Message: No fill.", "mediation: no adapter had an ad"};
        if (ad->events.OnAdFailedToLoad) ad->events.OnAdFailedToLoad(e);
    });
}

void AdSdk::Show(const std::shared_ptr<FullScreenAd>& ad) {
    if (ad->destroyed_ || !ad->loaded_ || ad->showing_) return;
    ad->loaded_ = false;  // a full-screen ad is used up by its showing
    ad->showing_ = true;
    ++shown_[static_cast<int>(ad->kind())];
    After(1, [ad] {
        if (!ad->destroyed_ && ad->events.OnAdOpening) ad->events.OnAdOpening();
    });
    // Queued before the close, which has the same due frame, so the reward comes first. Shown at
    // frame 10 for 2 frames, the ad opens at 11, then rewards and closes at 12.
    if (ad->kind() == AdKind::Rewarded && behaviour_.watchToEnd)
        After(behaviour_.showFrames, [ad] {
            if (!ad->destroyed_ && ad->events.OnUserEarnedReward) ad->events.OnUserEarnedReward();
        });
    After(behaviour_.showFrames, [ad] {
        ad->showing_ = false;
        if (!ad->destroyed_ && ad->events.OnAdClosed) ad->events.OnAdClosed();
    });
}

// Call it off the SDK's thread: it waits for handlers that only that thread can run, so a handler
// must not wait for the caller either.
void AdSdk::Pump() {
    std::unique_lock lock(mutex_);
    ++frame_;
    const bool due = std::any_of(pending_.begin(), pending_.end(), [this](const Pending& p) { return p.due <= frame_; });
    if (!due) {
        // Keeps the two counters equal, or Run would see a frame to deliver.
        delivered_ = frame_;
        return;
    }
    wake_.notify_one();
    done_.wait(lock, [this] { return delivered_ == frame_; });
}

void AdSdk::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || delivered_ < frame_; });
        if (stop_) return;
        const std::uint64_t target = frame_;
        auto split = std::stable_partition(pending_.begin(), pending_.end(), [target](const Pending& p) { return p.due > target; });
        std::vector<Pending> due(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
        std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // Handlers may call LoadAd or Show, which lock this same non-recursive mutex.
        lock.unlock();
        for (auto& p : due) p.fire();
        lock.lock();
        // Only now may Pump return: its wait ends when this reaches frame_.
        delivered_ = target;
        done_.notify_all();
    }
}

}  // namespace kh
