/*
 * Turns the game's shared state, looked at once a frame, into a log of events and a summary.
 * Observe compares what it sees with what earlier frames left in its fields, so a change is told
 * once, and it fixes the outcome on the first frame the game-over screen is up; later calls do
 * nothing. Cargo, coins and pieces on the bed are counted from the scene index's lists. Summary
 * mixes that fixed outcome with values read at the moment of the call, and RunSummary renders
 * itself as a line or as JSON.
 */
#include "RunWatcher.h"

#include <nlohmann/json.hpp>
#include <fmt/core.h>
#include <algorithm>
#include <cmath>

#include "level/CheckPointController.h"
#include "level/CoinCollector.h"
#include "level/FinishLineController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "level/WaterHook.h"
#include "platform/Time.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/VehicleSettings.h"
#include "results/GameOverMenuManager.h"
#include "state/MConstants.h"
#include "state/PlayerDataController.h"

namespace kh::app {

namespace {

// A piece of cargo still in play, as FindGameObjectsWithTag("Goods") finds it.
const GameObject* InPlay(const Ref<GameObject>& ref) {
    // The list may still hold an object that is inactive, retagged or on its way to being
    // destroyed; none of these counts.
    const GameObject* o = ref.get();
    return o && o->activeInHierarchy() && !o->IsDestroying() && o->CompareTag("Goods") ? o : nullptr;
}

}  // namespace

std::string RunWatcher::Clock() const {
    Timer* t = Timer::Instance.get();
    return t && t->timerLabel ? t->timerLabel->text : "";
}

bool RunWatcher::Observe() {
    if (ended_) return true;
    if (!started_ && MConstants::isGameStarted) {
        started_ = true;
        startTime_ = Time::time();
        say_(fmt::format("start        clock {}", Clock()));
    }
    if (auto* cps = CheckPointController::instance.get()) {
        GameObject* rp = cps->resetPoint.get();
        if (rp != lastResetPoint_.get()) {
            // The first reset point seen is only remembered: a checkpoint is a change from one
            // known point to another after the start.
            if (started_ && rp && lastResetPoint_) {
                ++checkpoints_;
                say_(fmt::format("checkpoint {} passed at {}", checkpoints_, Clock()));
            }
            lastResetPoint_ = rp;
        }
    }
    // Has to come before Goods, CoinsTaken and PiecesOnTruck, which read the index's lists as this
    // call leaves them.
    index_.Refresh();
    const int goods = Goods();
    const bool resetting = VehicleSettings::isResetting;
    // Only the frame on which the flag rises counts, so a reset lasting many frames is one reset.
    if (resetting && !wasResetting_) {
        ++resets_;
        const int left = HudMenuManager::instance ? HudMenuManager::instance->playerHealth : 0;
        // goodsBefore_ still holds the previous frame's count here: 4 pieces then and 0 now, as a
        // reset begins, is a dropped load, while going from 4 to 1 is not.
        if (goodsBefore_ > 0 && goods == 0) {
            ++cargoDrops_;
            say_(fmt::format("cargo drop   clock {}: the load fell off, the truck goes back", Clock()));
        }
        say_(fmt::format("reset {}      clock {}, free resets left {}", resets_, Clock(), left));
    }
    if (started_) TrackHeight(resetting);
    wasResetting_ = resetting;
    goodsBefore_ = goods;
    // Keeps the peak, so pieces lost later do not lower it.
    piecesLoaded_ = std::max(piecesLoaded_, goods);
    // The flag outlives its level (only a pick-up zone clears it), so only a rise seen here counts.
    if (!MConstants::isPassengerPicked) pickPending_ = true;
    // Told once a run and not before the start; a flag left set by an earlier level has to be seen
    // clear first.
    if (!picked_ && pickPending_ && MConstants::isPassengerPicked && started_) {
        picked_ = true;
        say_(fmt::format("pick-up done clock {}: the load is on the truck", Clock()));
    }
    // One line per coin: with 2 told and 4 taken now, coins 3 and 4 follow. A lower count says
    // nothing and leaves coins_ as it was.
    for (const int taken = CoinsTaken(); coins_ < taken; ++coins_)
        say_(fmt::format("coin {}       clock {}, +10 gold", coins_ + 1, Clock()));
    if (auto* finish = FinishLineController::instance.get(); finish && finish->currentRountLaps != laps_) {
        laps_ = finish->currentRountLaps;
        say_(fmt::format("lap          {}", HudMenuManager::instance->lapText.empty()
                                                ? std::to_string(laps_)
                                                : HudMenuManager::instance->lapText[0]->text));
    }
    auto* hud = HudMenuManager::instance.get();
    if (hud && hud->gameOverMenu && hud->gameOverMenu->activeInHierarchy()) {
        // What decides the outcome is copied on this frame, as the flags can still change
        // afterwards and Observe will not look again.
        ended_ = true;
        endTime_ = Time::time();
        piecesAboard_ = PiecesOnTruck();
        piecesDelivered_ = MConstants::isPlayerWin ? piecesAboard_ : 0;
        won_ = MConstants::isPlayerWin;
        // Ending reads piecesDelivered_, so the counts above must be set first; otherwise a full
        // load would be told as lost.
        ending_ = Ending();
        say_(fmt::format("{}         clock {}  isPlayerWin={} isGoodDown={} isTimeOver={} isPassengerMissed={}",
                         MConstants::isPlayerWin ? "won " : "lost", Clock(), MConstants::isPlayerWin,
                         MConstants::isGoodDown, MConstants::isTimeOver, MConstants::isPassengerMissed));
    }
    return ended_;
}

// Adds up the climb in steps. climbFrom_ follows the truck down, and a rise counts once it reaches
// kClimbStep: after sinking from 10.0 to 9.6, a return to 10.0 adds nothing, 10.2 adds 0.6, and
// the next rise is measured from 10.2.
void RunWatcher::TrackHeight(bool resetting) {
    auto* spawner = TruckSpawnManager::instance.get();
    const GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    if (!truck) return;
    const float y = truck->transform().position().y;
    if (!heightSeen_) {
        heightSeen_ = true;
        lowest_ = highest_ = y;
    }
    // The extremes take in frames of a reset too; only the climb leaves them out.
    lowest_ = std::min(lowest_, y);
    highest_ = std::max(highest_, y);
    // Put back at a checkpoint or spawned anew, the truck climbed nothing to get there.
    if (resetting || truck != heightOf_) {
        // heightOf_ starts as null, so the first sample also comes through here and sets the base.
        heightOf_ = truck;
        climbFrom_ = y;
    } else if (y < climbFrom_) {
        climbFrom_ = y;
    } else if (y - climbFrom_ >= kClimbStep) {
        climbed_ += y - climbFrom_;
        climbFrom_ = y;
    }
}

int RunWatcher::Goods() const {
    int n = 0;
    for (const auto& ref : index_.activeCargo())
        if (InPlay(ref)) ++n;
    return n;
}

int RunWatcher::CoinsTaken() const {
    // A coin is taken by deactivating it: the count holds until an object changes.
    if (!index_.ChangedSince(coinsStamp_)) return coinsTaken_;
    // One count per object, however many collectors it carries (they are listed side by side).
    int n = 0;
    // Comparing with the previous entry is enough only while one object's collectors stay
    // adjacent; met again further on, the object would count twice.
    const GameObject* last = nullptr;
    for (const auto& ref : index_.coins()) {
        const CoinCollector* coin = ref.get();
        if (!coin || &coin->gameObject() == last) continue;
        last = &coin->gameObject();
        // Looks at the coin's own switch, so one that is merely under an inactive parent is not
        // taken.
        if (!last->activeSelf()) ++n;
    }
    return coinsTaken_ = n;
}

// Tests each piece in the chassis collider's own frame, so the answer holds whichever way the
// truck is turned or tilted. No truck, or no box collider tagged PlayerCollider on it, gives 0.
int RunWatcher::PiecesOnTruck() const {
    auto* spawner = TruckSpawnManager::instance.get();
    GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    if (!truck) return 0;
    const BoxCollider* chassis = nullptr;
    for (auto* c : truck->GetComponentsInChildren<BoxCollider>())
        if (c->CompareTag("PlayerCollider")) chassis = c;
    if (!chassis) return 0;
    // On the bed: over the chassis, not beside it on the road.
    const Transform& t = chassis->transform();
    const Vector3 half = chassis->size * 0.5f;
    int n = 0;
    for (const auto& ref : index_.activeCargo()) {
        const GameObject* piece = InPlay(ref);
        if (!piece) continue;
        // Measured from the collider's centre, with 0.2 of overhang allowed at the sides and ends.
        // With a size.x of 2, half.x is 1: a piece at x 1.1 is aboard, one at 1.3 is not.
        const Vector3 p = t.InverseTransformPoint(piece->transform().position()) - chassis->center;
        if (std::fabs(p.x) <= half.x + 0.2f && std::fabs(p.z) <= half.z + 0.2f && p.y > 0 && p.y < 5) ++n;
    }
    return n;
}

// Several conditions can hold at once, so the first match wins and the order of the tests decides
// the wording.
std::string RunWatcher::Ending() const {
    auto* levels = LevelsManager::instance.get();
    if (MConstants::isPlayerWin) {
        // Finished means more laps than the level asks for: with 2, PlayerLaps has to reach 3.
        if (FinishLineController::instance && levels && levels->PlayerLaps > levels->currentLevelsNumbersOfLaps)
            return "race finished";
        // The mode is tested before CurrentLevel, so that call is not made in free drive.
        if (levels && MConstants::CurrentGameMode != GAME_MODES::FREE && levels->CurrentLevel().isSurvivalMission &&
            MConstants::isGameOver && Timer::Instance && Timer::Instance->timerLabel->text == "00 : 00")
            return "survived the time";
        // With 5 loaded, 3 aboard gives "delivered 3 of 5 pieces" and 0 gives the lost load; a run
        // without cargo compares 0 with 0 and is plainly "delivered".
        if (piecesDelivered_ < piecesLoaded_)
            return piecesDelivered_ == 0 ? "reached the finish, the load lost"
                                         : fmt::format("delivered {} of {} pieces", piecesDelivered_, piecesLoaded_);
        return "delivered";
    }
    if (MConstants::isPassengerMissed) return "missed the pick-up";
    if (MConstants::isTimeOver) return "time over";
    if (MConstants::isGoodDown) return "cargo dropped";
    // No flag names the cause from here on, so it is inferred from the scene: contact with water,
    // then the presence of a finish line, then the laps.
    if (auto* spawner = TruckSpawnManager::instance.get(); spawner && spawner->playerPosition)
        if (auto* hook = spawner->playerPosition->GetComponent<WaterHook>(); hook && hook->contacts() > 0)
            return "drove into water";
    if (FinishLineController::instance) return "crashed in the finish area";
    return levels && levels->PlayerLaps > levels->currentLevelsNumbersOfLaps ? "race finished" : "crashed";
}

RunSummary RunWatcher::Summary(const std::string& mode, int level, int truck) const {
    RunSummary s;
    s.mode = mode;
    s.level = level;
    s.truck = truck;
    s.finished = ended_;
    s.won = ended_ && won_;
    // These flags are read at the call, so isPlayerWin can differ from `won`, which was fixed as
    // the screen opened.
    s.isPlayerWin = MConstants::isPlayerWin;
    s.isGameOver = MConstants::isGameOver;
    s.isGoodDown = MConstants::isGoodDown;
    s.isTimeOver = MConstants::isTimeOver;
    s.isPassengerMissed = MConstants::isPassengerMissed;
    s.clock = Clock();
    s.checkpoints = checkpoints_;
    s.resets = resets_;
    s.ending = ending_;
    s.coins = coins_;
    s.cargoDrops = cargoDrops_;
    s.piecesLoaded = piecesLoaded_;
    s.piecesDelivered = piecesDelivered_;
    // Before the end nothing is fixed yet, so the pieces are counted now, and the time below runs
    // up to now.
    s.piecesAboard = ended_ ? piecesAboard_ : PiecesOnTruck();
    s.pickedUp = picked_;
    s.laps = laps_;
    s.gameSeconds = (ended_ ? endTime_ : Time::time()) - startTime_;
    s.lowest = lowest_;
    s.highest = highest_;
    s.climbed = climbed_;
    if (auto* hud = HudMenuManager::instance.get()) {
        if (ended_ && !s.won && hud->ReasonToFail) s.reason = hud->ReasonToFail->text;
        // Without this screen's component the reward fields stay 0.
        if (auto* screen = hud->gameOverMenu ? hud->gameOverMenu->GetComponent<GameOverMenuManager>() : nullptr) {
            s.reward = screen->lastOutcome().reward;
            s.cash = screen->lastOutcome().cashBonus;
            s.experience = screen->lastOutcome().experienceBonus;
        }
    }
    if (auto* owner = PlayerDataController::Instance.get()) {
        const auto& p = owner->playerData;
        s.lastUnlockedLevel = p.LastUnlockedLevel;
        s.lastUnlockedMountainLevel = p.LastUnlockedMountainLevel;
        s.selectedLevel = p.currentSelectLevel;
        s.selectedMountainLevel = p.currentSelectMountainLevel;
        s.gold = p.PlayerGold;
    }
    return s;
}

std::string RunSummary::Line() const {
    // Ending and reason appear only when there is one, so a win shows no empty quotes.
    return fmt::format("summary: {} mode, level {}: {}{}, clock {} resets {} coins {} reward {} cash +{} xp +{}{}",
                       mode, level,
                       !finished ? "unfinished"
                       : won     ? "won"
                                 : "lost",
                       ending.empty() ? "" : " (" + ending + ")", clock, resets, coins, reward, cash, experience,
                       reason.empty() ? "" : ", \"" + reason + "\"");
}

nlohmann::ordered_json RunSummary::ToJson() const {
    // The ordered type keeps keys as they are inserted, so the order of these lines is the order
    // in the output.
    nlohmann::ordered_json j;
    j["mode"] = mode;
    j["level"] = level;
    j["truck"] = truck;
    j["result"] = !finished ? "unfinished" : won ? "won" : "lost";
    j["ending"] = ending;
    j["reason"] = reason;
    j["flags"] = {{"isPlayerWin", isPlayerWin},
                  {"isGameOver", isGameOver},
                  {"isGoodDown", isGoodDown},
                  {"isTimeOver", isTimeOver},
                  {"isPassengerMissed", isPassengerMissed}};
    j["clock"] = clock;
    j["checkpoints"] = checkpoints;
    j["resets"] = resets;
    j["cargoDrops"] = cargoDrops;
    j["pieces"] = {{"loaded", piecesLoaded}, {"delivered", piecesDelivered}};
    j["coins"] = coins;
    j["pickedUp"] = pickedUp;
    j["laps"] = laps;
    j["reward"] = reward;
    j["cashAdded"] = cash;
    j["experienceAdded"] = experience;
    j["gold"] = gold;
    j["unlock"] = {{"LastUnlockedLevel", lastUnlockedLevel},
                   {"currentSelectLevel", selectedLevel},
                   {"LastUnlockedMountainLevel", lastUnlockedMountainLevel},
                   {"currentSelectMountainLevel", selectedMountainLevel}};
    j["gameSeconds"] = std::round(gameSeconds * 100) / 100;
    // Widened to double before rounding, so that 1.3f shows as 1.3 without the float's error.
    const auto tenths = [](float m) { return std::round(static_cast<double>(m) * 10) / 10; };
    j["height"] = {{"lowest", tenths(lowest)}, {"highest", tenths(highest)}, {"climbed", tenths(climbed)}};
    return j;
}

}  // namespace kh::app
