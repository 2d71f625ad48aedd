/*
 * Refills a ViewModel for one drawing: it is emptied, the screen is read, and, when a HUD manager
 * exists, the ground, the tyre tracks, the HUD and the truck follow. One walk over the scene's
 * objects fills the ground lists and sets the cargo pieces aside for the truck's reading. The
 * order matters: the choice of overlay looks at the screen's layer, and the bearing to the target
 * needs both the checkpoints and the truck's box. Positions are flattened to x and z, so height
 * plays no part.
 */
#include "ViewModel.h"

#include <cmath>

#include "level/CheckPoint.h"
#include "level/CheckPointController.h"
#include "level/CoinCollector.h"
#include "level/CrateController.h"
#include "level/FinishLineController.h"
#include "level/HudMenuManager.h"
#include "level/HudMessages.h"
#include "level/HudReadouts.h"
#include "level/LevelsManager.h"
#include "level/PickPassengers.h"
#include "level/ReadyToGO.h"
#include "level/Timer.h"
#include "level/TruckSpawnManager.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/AICar.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "platform/vehicle/Skidmarks.h"
#include "platform/vehicle/TrafficCar.h"
#include "results/GameOverMenuManager.h"

namespace kh::app {

namespace {

bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// With x as the first argument the angle runs from +z towards +x: a forward of (0, 0, 1) gives 0
// and (1, 0, 0) gives pi/2. The y part is ignored, so a slope does not turn the heading.
float Heading(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

// Takes full sizes and stores halves: a car given as 2 by 4.5 becomes half extents of 1 and 2.25.
ViewBox Box(const GameObject& o, float width, float length) {
    const Vector3 p = o.transform().position();
    return {p.x, p.z, width / 2, length / 2, Heading(o.transform())};
}

// The collider's size is in the object's own units, so a width of 10 at a scale of 2 covers 20 on
// the ground and is stored as a half width of 10.
ViewBox ColliderBox(const GameObject& o, const BoxCollider& c) {
    const Vector3 s = o.transform().localScale;
    return Box(o, c.size->x * s.x, c.size->z * s.z);
}

// A search from position 0 backwards can match only at the very start, so a long name is not
// scanned to its end.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// One walk over the objects for the ground, the props and cars, the checkpoints and the load's
// pieces (kept in `pieces` for the truck's reading).
void ReadGround(DrivingView& d, std::vector<const GameObject*>& checkpoints, std::vector<const GameObject*>& pieces) {
    checkpoints.clear();
    pieces.clear();
    for (const auto& owned : GameObject::All()) {
        const GameObject& o = *owned;
        if (!o.activeInHierarchy()) continue;
        // These tests do not exclude each other: one object may land in several lists. The
        // pointers set aside serve this drawing alone, since the next walk starts by clearing
        // them.
        if (o.GetComponent<CheckPoint>()) checkpoints.push_back(&o);
        if (o.GetComponent<CrateController>()) pieces.push_back(&o);
        const auto* box = o.GetComponent<BoxCollider>();
        if (box && StartsWith(o.name, "Road")) d.roads.push_back(ColliderBox(o, *box));
        // The water's volume is its trigger; the bed under it is solid.
        if (box && o.CompareTag("Water") && box->isTrigger) d.water.push_back(ColliderBox(o, *box));
        if (box && o.CompareTag("Land")) d.rocks.push_back(ColliderBox(o, *box));
        if (o.GetComponent<CoinCollector>()) d.coins.push_back(Box(o, 3, 3));
        if (o.GetComponent<TrafficCar>()) d.traffic.push_back(Box(o, 2, 4.5f));
        if (o.GetComponent<AICar>()) d.computerCars.push_back(Box(o, 2, 4.2f));
        // There is room for one pick-up: with several in the scene the last one walked stays. One
        // without a box collider is left out.
        if (auto* pick = o.GetComponent<PickPassengers>(); pick && box) {
            d.hasPickup = true;
            d.pickup = ColliderBox(o, *box);
        }
    }
    // The controller may point at the checkpoint's own object or at that checkpoint's target, and
    // either marks it as armed. The null test on `armed` matters: without it, a checkpoint with no
    // target would match a controller with none and show as armed.
    GameObject* armed = CheckPointController::instance ? CheckPointController::instance->targetCheckPoint.get() : nullptr;
    for (const GameObject* each : checkpoints) {
        const GameObject& o = *each;
        const auto* cp = o.GetComponent<CheckPoint>();
        const auto* sphere = o.GetComponent<SphereCollider>();
        const Vector3 p = o.transform().position();
        d.checkpoints.push_back({p.x, p.z, sphere ? static_cast<float>(sphere->radius) : 5, armed && (armed == &o || armed == cp->target.get()),
                                 cp->isFinishPoint});
    }
}

// The truck and its load. Pieces leave the truck's hierarchy when they start, so they are
// found in the scene; they count as aboard while they lie over the truck.
void ReadTruck(ViewModel& v, GameObject& truck, const std::vector<const GameObject*>& pieces) {
    auto& d = v.driving;
    d.present = true;
    d.truck = Box(truck, 2.6f, 7.5f);
    // The fixed 2.6 by 7.5 stands only for a truck with no box collider on its own object;
    // otherwise the collider decides.
    if (auto* body = truck.GetComponent<BoxCollider>()) d.truck = ColliderBox(truck, *body);
    for (const GameObject* piece : pieces) {
        const GameObject& o = *piece;
        const auto* box = o.GetComponent<BoxCollider>();
        d.cargo.push_back(box ? ColliderBox(o, *box) : Box(o, 1, 1));
    }
    // Needs the truck's box from above and the checkpoints from the ground walk. Should more than
    // one be armed, the last one sets the target.
    for (const auto& cp : d.checkpoints)
        if (cp.armed) {
            const float dx = cp.x - d.truck.x, dz = cp.z - d.truck.z;
            // Both angles lie within half a turn of north, so their difference can pass 180 and is
            // folded back. Facing 170 with the target at -170 gives -340, and a full turn added
            // makes 20: slightly to the right.
            float bearing = (std::atan2(dx, dz) - d.truck.heading) * Mathf::Rad2Deg;
            while (bearing > 180) bearing -= 360;
            while (bearing < -180) bearing += 360;
            v.hud.hasTarget = true;
            v.hud.targetMetres = std::sqrt(dx * dx + dz * dz);
            v.hud.targetBearing = bearing;
        }
}

// What the HUD's own widgets show: the speed dial, the load, the word of the moment, the arrow.
void ReadReadouts(HudView& h, const HudMenuManager& hud) {
    // A widget that is missing leaves the zeros and empty texts set by Clear.
    if (const auto* r = hud.GetComponent<HudReadouts>()) {
        if (r->speedDial) {
            h.speedKmh = r->speedDial->value;
            h.topSpeedKmh = r->speedDial->maxValue;
        }
        if (r->loadText) h.load = r->loadText->text;
        h.piecesAboard = r->piecesAboard();
        h.pieces = r->piecesLoaded();
        if (r->guideArrow && r->guideArrow->shown) {
            h.arrowShown = true;
            h.arrowBearing = r->guideArrow->bearing;
        }
    }
    if (const auto* m = hud.GetComponent<HudMessages>(); m && m->message) h.message = m->message->text;
    h.steering = MobileDrivingButtons::SteeringName();
}

void ReadHud(ViewModel& v) {
    auto* hud = HudMenuManager::instance.get();
    if (!hud) return;
    v.hud.resetsLeft = hud->playerHealth;
    ReadReadouts(v.hud, *hud);
    if (Timer::Instance && Timer::Instance->timerLabel) v.hud.clock = Timer::Instance->timerLabel->text;
    if (!hud->lapText.empty() && hud->lapText.front() && hud->lapText.front()->gameObject().activeInHierarchy())
        v.hud.lap = hud->lapText.front()->text;
    if (!hud->posText.empty() && hud->posText.front()) v.hud.position = hud->posText.front()->text;
    if (auto* ready = GameObject::FindObjectOfType<ReadyToGO>(); ready && ready->MissionInfo)
        if (auto* text = ready->MissionInfo->GetComponent<Text>()) v.hud.mission = text->text;
    // The first panel found showing wins, so the order is the precedence: loading hides a
    // game-over menu that is still up. The start panel comes last and is known by the screen's
    // layer, so ReadScreen must have run before.
    if (Shown(hud->loading))
        v.overlay = Overlay::Loading;
    else if (Shown(hud->gameOverMenu))
        v.overlay = Overlay::GameOver;
    else if (Shown(hud->reviveMenu))
        v.overlay = Overlay::Revive;
    else if (auto* s = TruckSpawnManager::instance.get(); s && Shown(s->PauseMenu))
        v.overlay = Overlay::Pause;
    else if (v.screen.layer == "start panel")
        v.overlay = Overlay::StartPanel;
    // The reward is read whether or not the menu is showing; `overlay` tells which.
    if (hud->gameOverMenu)
        if (auto* over = hud->gameOverMenu->GetComponent<GameOverMenuManager>(); over && over->goldReward)
            v.reward = over->goldReward->text;
}

// Everything back to empty, the strings and lists keeping their room.
void Clear(ViewModel& v) {
    // The readers below write only what they find, so a value not reset here would carry over from
    // the drawing before. The screen is left to ReadScreen.
    DrivingView& d = v.driving;
    d.present = false;
    for (auto* list : {&d.roads, &d.water, &d.rocks, &d.coins, &d.traffic, &d.computerCars, &d.tracks, &d.cargo}) list->clear();
    d.checkpoints.clear();
    d.hasPickup = false;
    d.pickup = d.truck = {};
    HudView& h = v.hud;
    for (auto* text : {&h.clock, &h.mission, &h.lap, &h.position, &h.load, &h.message, &h.steering}) text->clear();
    h.speedKmh = h.topSpeedKmh = h.targetMetres = h.targetBearing = h.arrowBearing = 0;
    h.resetsLeft = h.piecesAboard = h.pieces = 0;
    h.hasTarget = h.arrowShown = false;
    v.overlay = Overlay::None;
    v.reward.clear();
}

}  // namespace

ViewModel BuildViewModel() {
    ViewModel v;
    BuildViewModel(v);
    return v;
}

void BuildViewModel(ViewModel& v) {
    // The walk's finds, kept between drawings (front ends draw on the main thread only).
    static std::vector<const GameObject*> checkpoints, pieces;
    Clear(v);
    ReadScreen(v.screen);
    // Without a HUD manager the model ends here, with the screen filled and the driving part
    // empty.
    if (!HudMenuManager::instance) return;
    ReadGround(v.driving, checkpoints, pieces);
    // Entries with a serial of 0 are skipped. The 0.2 is a half extent, so each mark is a square
    // 0.4 across with no heading.
    if (auto* marks = GameObject::FindObjectOfType<Skidmarks>()) {
        v.driving.tracks.reserve(marks->marks().size());  // the ring's room at once, not as it fills
        for (const auto& m : marks->marks())
            if (m.serial) v.driving.tracks.push_back({m.position.x, m.position.z, 0.2f, 0.2f});
    }
    ReadHud(v);
    // The lap and place labels are always there; they mean something only in a race (free
    // drive has a computer car of its own, roaming).
    if (!FinishLineController::instance) {
        v.hud.lap.clear();
        v.hud.position.clear();
    }
    // Without a spawner or its truck `present` stays false, though the ground lists may be filled.
    auto* spawner = TruckSpawnManager::instance.get();
    if (GameObject* truck = spawner ? spawner->playerPosition.get() : nullptr) ReadTruck(v, *truck, pieces);
}

}  // namespace kh::app
