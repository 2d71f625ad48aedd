#pragma once
// The ad side of a command's run: the SDK stand-in with the behaviour the options choose, the
// device facts, the app-run ad objects, and a printout of every ad request, every ad shown or
// skipped (and why), every reward paid, and the revive offer with its answer.
//
//   --ads TEXT      how the ad network behaves (AdBehaviour: fill=..., nofill=..., latency=...,
//                   fail=..., reward=watch|skip, show=..., adapters=ready|none|mixed); the
//                   default fills every kind, so every placement can be reached
//   --net MODE      the connectivity check: online (default) or offline answer it without any
//                   traffic; probe sends the real GET to the connectivity_probe_url setting
//   --revive ANSWER the revive offer's answer: decline (default) or accept
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CLI {
class App;
}

namespace kh {
class Engine;
}

namespace kh::content {
class AdNetwork;
}

namespace kh::app {

struct AdOptions {
    std::string behaviour;
    std::string net = "online";
    std::string revive = "decline";
    // Headless runs answer the revive offer with `revive`; in hand play the player answers it
    // on its dialog.
    bool answerRevive = true;
};

void AddAdOptions(CLI::App& command, AdOptions& options);

class AdsRun {
public:
    using Say = std::function<void(const std::string&)>;
    // Creates everything an app start creates for ads; throws std::invalid_argument on a bad
    // --ads text or device setting.
    AdsRun(Engine& engine, const AdOptions& options, std::uint64_t seed, Say say);
    // The end of the app run: tears the engine's objects down while the SDK that their hooks
    // reach still lives, then ends the SDK. Nothing is asked of the ads on the way out.
    ~AdsRun();
    AdsRun(const AdsRun&) = delete;
    AdsRun& operator=(const AdsRun&) = delete;

    // Once a frame: answers a revive offer that has just opened (unless the player is to).
    // True when it was accepted.
    bool Observe();

private:
    Engine& engine_;
    AdOptions options_;
    Say say_;
    std::unique_ptr<content::AdNetwork> network_;
    bool offerOpen_ = false;
};

}  // namespace kh::app
