/*
 * Refreshes the HUD's speed, free resets, load, guide arrow and minimap after the frame's updates,
 * from the truck the spawner currently names. Each reader pulls from the live objects and
 * remembers what it last showed or looked up, so component searches and most text building happen
 * only on a change. The load reader depends on the chassis collider that the speed reader caches,
 * and its piece count also serves other HUD code.
 */
#include "level/HudReadouts.h"

#include <fmt/core.h>
#include <cmath>

#include "effects/Helper.h"
#include "level/CrateController.h"
#include "level/FinishLineController.h"
#include "level/HudMenuManager.h"
#include "level/LevelsManager.h"
#include "level/TruckSpawnManager.h"
#include "level/snowCollision.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/Follower.h"
#include "platform/vehicle/VehicleController.h"
#include "state/MConstants.h"

namespace {

// Heading in degrees about the vertical axis: forward along +z gives 0, along +x gives 90.
float Yaw(const kh::Transform& t) {
    const kh::Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * kh::Mathf::Rad2Deg;
}

// Brings a difference of headings to the short way round: 170 - (-170) = 340 becomes -20.
float Wrapped(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

// The tag matters for crates: CrateController sets it in Start, so a crate counts only from then
// on.
bool InPlay(const kh::GameObject& o) { return o.activeInHierarchy() && !o.IsDestroying() && o.CompareTag("Goods"); }

}  // namespace

std::string HudReadouts::ResetsWord(int left) {
    if (left <= 0) return "NO FREE RESETS";
    return left == 1 ? "1 FREE RESET" : fmt::format("{} FREE RESETS", left);
}

std::string HudReadouts::LoadWord(int aboard, int loaded, int inPlay, bool awaitingPickUp) {
    // Tested before inPlay, because both are 0 until a load has appeared. After that, 0 in play
    // means the load was lost.
    if (loaded == 0) return awaitingPickUp ? "LOAD: PICK IT UP" : "";
    if (inPlay == 0) return "LOAD LOST";
    return fmt::format("LOAD {}/{}", aboard, loaded);
}

void HudReadouts::Start() {
    // The lap and place labels mean something only in a race (free drive has a roaming car).
    const bool race = FinishLineController::instance && MConstants::CurrentGameMode != GAME_MODES::FREE;
    for (auto& label : raceLabels)
        if (label) label->SetActive(race);
}

void HudReadouts::Write(kh::Text* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

void HudReadouts::ReadSpeed(kh::GameObject* truck) {
    // Components are looked up only when the truck object changes, and a missing truck clears both
    // cached ones.
    if (truck != truck_.get()) {
        truck_ = truck;
        vehicle_ = truck ? truck->GetComponent<kh::VehicleController>() : nullptr;
        chassis_ = nullptr;
        if (truck)
            for (auto* c : truck->GetComponentsInChildren<kh::BoxCollider>())
                if (c->CompareTag("PlayerCollider")) chassis_ = c;
    }
    // The absolute value makes reversing read as a positive speed.
    const float kmh = vehicle_ ? std::fabs(vehicle_->speedKmh()) : 0;
    if (speedDial) {
        speedDial->value = kmh;
        if (vehicle_) speedDial->maxValue = vehicle_->topSpeedKmh;
    }
    const int shown = static_cast<int>(std::lround(kmh));
    if (shown != shownSpeed_ && speedText) {
        shownSpeed_ = shown;
        Write(speedText.get(), fmt::format("{} KM/H", shown));
    }
}

// Pieces are gathered again only when objects were made or (de)activated: a load shown after a
// pick-up, a reset taking the load away.
void HudReadouts::ReadLoad(kh::GameObject* truck) {
    const std::uint64_t seen = kh::GameObject::Created() + kh::GameObject::ActivationEpoch();
    if (seen != piecesSeenAt_) {
        piecesSeenAt_ = seen;
        // The list is added to, never rebuilt, so a piece already known is skipped. Pieces that
        // have since gone stay listed and are passed over by the InPlay check below.
        auto add = [this](kh::GameObject& o) {
            for (const auto& p : pieces_)
                if (p.get() == &o) return;
            pieces_.emplace_back(&o);
        };
        for (auto* c : kh::GameObject::FindObjectsOfType<CrateController>()) add(c->gameObject());
        for (auto* s : kh::GameObject::FindObjectsOfType<snowCollision>()) add(s->gameObject());
    }
    inPlay_ = aboard_ = 0;
    const kh::BoxCollider* chassis = truck ? chassis_.get() : nullptr;
    for (const auto& ref : pieces_) {
        const kh::GameObject* o = ref.get();
        if (!o || !InPlay(*o)) continue;
        ++inPlay_;
        if (o->GetComponent<snowCollision>()) {
            ++aboard_;  // the heap rides on the truck until it is lost
            continue;
        }
        // Without a chassis a loose piece still counts as in play, but not as aboard.
        if (!chassis) continue;
        // On the bed: over the chassis, not beside it on the road.
        const kh::Vector3 p = chassis->transform().InverseTransformPoint(o->transform().position()) - chassis->center;
        const kh::Vector3 half = chassis->size * 0.5f;
        // The point is relative to the box's centre in the chassis's own axes, so the test turns
        // with the truck. A box 2 wide has a half of 1 and accepts up to 1.2 to either side; the
        // height must lie above the centre and below 5.
        if (std::fabs(p.x) <= half.x + 0.2f && std::fabs(p.z) <= half.z + 0.2f && p.y > 0 && p.y < 5) ++aboard_;
    }
    // Keeps the highest count seen, so the total stays put when pieces vanish: four loaded and one
    // fallen off reads "LOAD 3/4".
    loaded_ = std::max(loaded_, inPlay_);
    bool awaiting = false;
    if (MConstants::CurrentGameMode != GAME_MODES::FREE && LevelsManager::instance && !MConstants::isPassengerPicked) {
        const auto& levels = LevelsManager::instance->Levels;
        const auto i = static_cast<std::size_t>(MConstants::CurrentLevelNumber - 1);
        awaiting = i < levels.size() && levels[i] && levels[i]->isPickUpLevel;
    }
    // Packs the four values into one number to spot a change: 3 aboard, 4 loaded, 4 in play and no
    // pick-up awaited gives 6008008. Different states stay distinct while each count is below
    // 1000.
    const int key = ((aboard_ * 1000 + loaded_) * 1000 + inPlay_) * 2 + (awaiting ? 1 : 0);
    if (key == shownLoad_) return;
    shownLoad_ = key;
    Write(loadText.get(), LoadWord(aboard_, loaded_, inPlay_, awaiting));
}

// The arrow turns as the scene helper does: its heading, seen from the truck's.
void HudReadouts::ReadArrow(kh::GameObject* truck) {
    if (!guideArrow) return;
    const Helper* h = helper.get();
    guideArrow->shown = h && truck && h->gameObject().activeInHierarchy() && h->Aiming() && !MConstants::isGameOver;
    // A helper heading of 90 with the truck heading 30 gives a bearing of 60. While hidden, the
    // arrow keeps its last bearing.
    if (guideArrow->shown) guideArrow->bearing = Wrapped(Yaw(h->transform()) - Yaw(truck->transform()));
    if (auto* image = guideArrow->GetComponent<kh::Image>()) image->enabled = guideArrow->shown;
}

void HudReadouts::ReadMinimap() {
    if (!minimapView) return;
    const kh::Minimap* m = minimap.get();
    // The results hide the minimap's root, and with it what the HUD shows of it.
    const bool shown = m && (!m->root || m->root->activeInHierarchy()) && m->gameObject().activeInHierarchy();
    kh::GameObject& view = minimapView->gameObject();
    if (view.activeSelf() != shown) view.SetActive(shown);
    if (!shown) return;
    const kh::Vector3 at = m->transform().position();
    minimapView->centerX = at.x;
    minimapView->centerZ = at.z;
    // The map turns with its target's heading; without a target, +z is up.
    minimapView->up = m->target ? Yaw(m->target->transform()) : 0;
    minimapView->metres = m->size * 2;
}

void HudReadouts::LateUpdate() {
    // The line and the panel must never show together. Equal states mean the line is wrong and has
    // to flip.
    if (missionLine && missionPanel && missionLine->activeSelf() == missionPanel->activeInHierarchy())
        missionLine->SetActive(!missionPanel->activeInHierarchy());
    auto* spawner = TruckSpawnManager::instance.get();
    kh::GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr;
    // Must run before ReadLoad, which measures against the chassis_ found here.
    ReadSpeed(truck);
    if (auto* hud = HudMenuManager::instance.get(); hud && hud->playerHealth != shownResets_) {
        shownResets_ = hud->playerHealth;
        Write(resetsText.get(), ResetsWord(shownResets_));
    }
    ReadLoad(truck);
    ReadArrow(truck);
    ReadMinimap();
}
