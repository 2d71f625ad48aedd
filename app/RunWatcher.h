#pragma once
// Watches a run from outside, once per frame, and tells what happened: start, checkpoints
// passed with the clock, resets, and how the run ended.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "SceneIndex.h"
#include "platform/GameObject.h"

namespace kh::app {

inline constexpr float kClimbStep = 0.5f;

struct RunSummary {
    std::string mode;
    int level = 0;
    int truck = 0;
    bool finished = false;  // the game-over screen came up
    bool won = false;
    bool isPlayerWin = false, isGameOver = false, isGoodDown = false, isTimeOver = false, isPassengerMissed = false;
    std::string reason;  // the game-over screen's loss reason, empty on a win
    std::string ending;  // how the run ended, in words ("delivered", "drove into water", ...)
    int coins = 0;
    int cargoDrops = 0;
    int piecesLoaded = 0;     // the most cargo pieces aboard at once (the snow heap is one)
    int piecesDelivered = 0;  // pieces still on the truck at a win
    int piecesAboard = 0;     // pieces on the truck as the run ended, won or not
    bool pickedUp = false;
    int laps = 0;
    std::string clock;
    int checkpoints = 0;
    int resets = 0;
    int reward = 0, cash = 0, experience = 0;
    int lastUnlockedLevel = 0, lastUnlockedMountainLevel = 0, selectedLevel = 0, selectedMountainLevel = 0;
    int gold = 0;
    double gameSeconds = 0;
    // The truck's height over the run: its lowest and highest point and the metres it climbed
    // (rises of at least kClimbStep counted, so the springs' bounce adds nothing; none while
    // the truck is put back or spawned anew). All 0 before the start.
    float lowest = 0, highest = 0, climbed = 0;

    nlohmann::ordered_json ToJson() const;
    // "summary: level mode, level 1: won (delivered), clock ..." as `play` ends with it.
    std::string Line() const;
};

class RunWatcher {
public:
    using Say = std::function<void(const std::string&)>;
    // With `shared`, the watcher reads that index (it must outlive the watcher) instead of
    // walking the objects with one of its own.
    explicit RunWatcher(Say say, SceneIndex* shared = nullptr)
        : say_(std::move(say)), index_(shared ? *shared : own_) {}

    // Call after every frame. Returns true once the run has ended.
    bool Observe();
    RunSummary Summary(const std::string& mode, int level, int truck) const;

private:
    std::string Clock() const;
    // Cargo pieces in play and coins taken, as FindGameObjectsWithTag("Goods") and a look at
    // every coin would count them, from the index's lists.
    int Goods() const;
    int CoinsTaken() const;
    mutable std::uint64_t coinsStamp_ = ~0ull;  // SceneIndex::ChangedSince of the count below
    mutable int coinsTaken_ = 0;
    int PiecesOnTruck() const;
    void TrackHeight(bool resetting);
    Say say_;
    SceneIndex own_;
    SceneIndex& index_;
    Ref<GameObject> lastResetPoint_;
    bool started_ = false;
    bool wasResetting_ = false;
    bool ended_ = false;
    std::string Ending() const;
    int checkpoints_ = 0;
    int resets_ = 0;
    int coins_ = 0;
    int cargoDrops_ = 0;
    int laps_ = 0;
    int goodsBefore_ = 0;
    int piecesLoaded_ = 0;
    int piecesDelivered_ = 0;
    int piecesAboard_ = 0;
    // As the game-over screen opened, which decides the run then: a win whose 2 s wait was
    // cut short by the clock running out shows a loss, though the win's flag is set after.
    bool won_ = false;
    std::string ending_;
    bool picked_ = false;
    bool pickPending_ = false;  // the pick-up flag was seen clear during this run
    double startTime_ = 0;
    double endTime_ = 0;
    bool heightSeen_ = false;
    float lowest_ = 0, highest_ = 0, climbed_ = 0;
    float climbFrom_ = 0;                   // the height a climb counts from: the lowest since the last counted rise
    const GameObject* heightOf_ = nullptr;  // the truck those heights are of
};

}  // namespace kh::app
