/*
 * Watches the run's shared state once a frame and turns changes into short HUD words. Start takes
 * a baseline of checkpoints, resets, losses and clock; each Update compares the current values
 * with the remembered ones, shows a word for a difference and stores the new values. The game
 * objects don't report to it, so an event is noticed only through the state it leaves behind. The
 * static word functions build the text, and Show decides whether it may replace the current one.
 */
#include "level/HudMessages.h"

#include <fmt/core.h>
#include <cmath>

#include "level/CheckPoint.h"
#include "level/CheckPointController.h"
#include "level/CoinCollector.h"
#include "level/HudMenuManager.h"
#include "level/HudReadouts.h"
#include "level/LevelsManager.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "platform/Time.h"
#include "state/MConstants.h"

namespace {

// The current level, or none in free drive (whose level objects stay inactive).
const Level* PlayedLevel() {
    if (MConstants::CurrentGameMode == GAME_MODES::FREE || !LevelsManager::instance) return nullptr;
    const auto& levels = LevelsManager::instance->Levels;
    // Level numbers start at 1. A number of 0 becomes a huge unsigned index, which the range check
    // below turns into no level.
    const auto i = static_cast<std::size_t>(MConstants::CurrentLevelNumber - 1);
    return i < levels.size() ? levels[i].get() : nullptr;
}

}  // namespace

std::string HudMessages::CoinWord(int gold) { return fmt::format("+{} GOLD", gold); }

std::string HudMessages::CheckpointWord(int passed, int of) {
    return of > 0 ? fmt::format("CHECKPOINT {} OF {}", passed, of) : fmt::format("CHECKPOINT {}", passed);
}

std::string HudMessages::FinishWord(bool pickUpMissed) {
    return pickUpMissed ? "FINISH, BUT THE PICK-UP WAS MISSED" : "FINISH!";
}

std::string HudMessages::TimeWord(int seconds, bool survival) {
    if (seconds <= 0) return survival ? "SURVIVED!" : "TIME'S UP!";
    if (survival) return fmt::format("{} SECONDS TO GO - HOLD ON!", seconds);
    // The 30 second mark reads "30 SECONDS LEFT", while the 10 second mark adds the call to hurry.
    return seconds <= 10 ? fmt::format("{} SECONDS LEFT - HURRY!", seconds) : fmt::format("{} SECONDS LEFT", seconds);
}

std::string HudMessages::PlaceWord(int checkpointsPassed) {
    return checkpointsPassed > 0 ? fmt::format("CHECKPOINT {}", checkpointsPassed) : "THE START";
}

std::string HudMessages::ResetWord(int checkpointsPassed, int resetsLeft, bool loadTaken) {
    return fmt::format("TRUCK RESET: BACK TO {}{}\n{} LEFT", PlaceWord(checkpointsPassed),
                       loadTaken ? " WITHOUT THE LOAD" : "", HudReadouts::ResetsWord(resetsLeft));
}

std::string HudMessages::CargoWord(bool water, float metres, int checkpointsPassed, bool reset, int resetsLeft) {
    const std::string place = PlaceWord(checkpointsPassed);
    // Rounded to whole metres before the wording is chosen: 0.4 gives "AT CHECKPOINT 2", and 12.6
    // gives "13 M PAST CHECKPOINT 2". With no checkpoint passed, the latter is "13 M FROM THE
    // START".
    const int m = static_cast<int>(std::lround(metres));
    const std::string where = m < 1                   ? "AT " + place
                              : checkpointsPassed > 0 ? fmt::format("{} M PAST {}", m, place)
                                                      : fmt::format("{} M FROM {}", m, place);
    const std::string next =
        reset ? fmt::format("BACK TO {} WITHOUT THE LOAD - {} LEFT", place, HudReadouts::ResetsWord(resetsLeft))
              : std::string("THE RUN IS OVER");
    return fmt::format("CARGO LOST {}, {}\n{}", water ? "IN THE WATER" : "ON THE GROUND", where, next);
}

void HudMessages::Start() {
    for (auto* coin : kh::GameObject::FindObjectsOfType<CoinCollector>()) coins_.emplace_back(coin);
    if (const Level* level = PlayedLevel())
        for (auto* cp : level->gameObject().GetComponentsInChildren<CheckPoint>(true)) {
            checkpoints_.emplace_back(cp);
            // Finish points stay in the list, since WatchCheckpoints looks for them there, but
            // don't add to the total in "CHECKPOINT 1 OF 4".
            if (!cp->isFinishPoint && !cp->isAIFinishPoint) ++ofCheckpoints_;
        }
    // From here on the present state is taken as already told, so the first Update announces only
    // what changes after this.
    if (auto* controller = CheckPointController::instance.get()) resetPoint_ = controller->resetPoint;
    if (auto* spawner = TruckSpawnManager::instance.get()) resets_ = spawner->resetCount();
    if (auto* hud = HudMenuManager::instance.get()) {
        losses_ = hud->cargoLoss.count;
        health_ = hud->playerHealth;
    }
    picked_ = MConstants::isPassengerPicked;
    timeOver_ = MConstants::isTimeOver;
    if (auto* timer = Timer::Instance.get()) clock_ = timer->shownTime();
}

void HudMessages::Show(Kind kind, std::string text, float seconds) {
    // Passing news (a coin, a checkpoint) never covers a weightier word still showing; the
    // clock and resets are always told.
    if (left_ > 0 && kind < kind_ && kind < Kind::Time) return;
    // A word of equal or greater weight replaces the current one and restarts the countdown; a
    // coin during a coin word does so, but a coin during a cargo word is dropped.
    kind_ = kind;
    left_ = seconds;
    if (message) message->text = std::move(text);
}

// A pass is read from the registry's reset point moving to another object, not from the trigger
// itself.
void HudMessages::WatchCheckpoints() {
    auto* controller = CheckPointController::instance.get();
    kh::GameObject* point = controller ? controller->resetPoint.get() : nullptr;
    if (point == resetPoint_.get()) return;
    // The spawn sets the first reset point: only a move from one to the next is a pass.
    const bool passed = point && resetPoint_ && MConstants::isGameStarted;
    resetPoint_ = point;
    if (!passed) return;
    // The finish is recognised by its target having become the reset point. It returns before
    // passed_ grows, so the finish isn't counted as a checkpoint.
    for (const auto& ref : checkpoints_)
        if (const CheckPoint* cp = ref.get(); cp && cp->isFinishPoint && cp->target.get() == point) {
            const Level* level = PlayedLevel();
            Show(Kind::Checkpoint, FinishWord(level && level->isPickUpLevel && !MConstants::isPassengerPicked),
                 kSeconds);
            return;
        }
    ++passed_;
    Show(Kind::Checkpoint, CheckpointWord(passed_, ofCheckpoints_), kSeconds);
}

void HudMessages::WatchResets() {
    auto* spawner = TruckSpawnManager::instance.get();
    auto* hud = HudMenuManager::instance.get();
    if (!spawner || !hud) return;
    const int resets = spawner->resetCount();
    const CargoLoss& loss = hud->cargoLoss;
    // A drop and the reset it causes share one word. The cargo branch comes first, and a changed
    // reset count tells it that the truck went back rather than that the run ended.
    if (loss.count != losses_) {
        // Measured on the ground from the spot the truck goes back to.
        float metres = 0;
        if (const kh::GameObject* point = resetPoint_.get()) {
            const kh::Vector3 d = loss.position - point->transform().position();
            metres = std::hypot(d.x, d.z);
        }
        Show(Kind::Cargo, CargoWord(loss.water, metres, passed_, resets != resets_, hud->playerHealth), kCargoSeconds);
    } else if (resets != resets_) {
        // A reset that uses a free one takes the load away with it.
        const bool loadTaken = hud->playerHealth < health_ && readouts && readouts->piecesInPlay() > 0;
        Show(Kind::Reset, ResetWord(passed_, hud->playerHealth, loadTaken), kSeconds);
    }
    losses_ = loss.count;
    resets_ = resets;
    health_ = hud->playerHealth;
}

void HudMessages::WatchClock() {
    const Level* level = PlayedLevel();
    const Timer* timer = Timer::Instance.get();
    if (!level || !timer || !level->isTimedMission) return;
    const float now = timer->shownTime();
    if (MConstants::isGameStarted && !MConstants::isGameOver)
        for (int mark : {30, 10})
            if (clock_ > static_cast<float>(mark) && now <= static_cast<float>(mark))
                Show(Kind::Time, TimeWord(mark, level->isSurvivalMission), kSeconds);
    clock_ = now;
    // Told only in the frame where the flag turns on, as timeOver_ then follows it.
    if (MConstants::isTimeOver && !timeOver_) Show(Kind::Time, TimeWord(0, false), kSeconds);
    timeOver_ = MConstants::isTimeOver;
}

void HudMessages::Update() {
    // The old word ages before new ones are looked for, so a word shown in this frame keeps its
    // full time.
    if (left_ > 0) {
        left_ -= kh::Time::deltaTime();
        if (left_ <= 0 && message) message->text.clear();
    }
    int taken = 0;
    // A coin counts as taken once its object is inactive. Two taken since the last frame give one
    // word, "+20 GOLD".
    for (const auto& ref : coins_)
        if (const CoinCollector* coin = ref.get(); coin && !coin->gameObject().activeSelf()) ++taken;
    if (taken > coinsTaken_) Show(Kind::Coin, CoinWord(CoinCollector::kGold * (taken - coinsTaken_)), kSeconds);
    coinsTaken_ = taken;
    if (MConstants::isPassengerPicked && !picked_ && MConstants::isGameStarted)
        Show(Kind::PickUp, "PICKED UP - ON TO THE FINISH", kSeconds);
    picked_ = MConstants::isPassengerPicked;
    // Checkpoints go first because WatchResets words its place and distance with passed_ and
    // resetPoint_.
    WatchCheckpoints();
    WatchResets();
    WatchClock();
}
