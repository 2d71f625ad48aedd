/*
 * Attaches audio components to objects that other builders have already made, and picks each one's
 * clip and trigger. Looping vehicle sounds are handed to VehicleSounds, which drives their volume;
 * strikes and splashes go through ContactSound; pop-ups, stings and countdown steps play by being
 * switched on. The passes over a whole tree, AddSnowRoads and AddClicks, see only what is there
 * when they run, so they belong after the tree is built.
 */
#include "content/SceneSounds.h"

#include "content/TimeWarning.h"
#include "level/HudMenuManager.h"
#include "level/ReadyToGO.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "platform/audio/ContactSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleSounds.h"
#include "results/GameOverMenuManager.h"

namespace kh::content {

namespace {

constexpr float kSliderTickSeconds = 0.06f;  // a dragged slider ticks at most this often
constexpr float kSnowRumble = 0.5f;

// The loop starts with its object and runs silently, so VehicleSounds has only to raise its
// volume, not to start it.
AudioSource& Loop(GameObject& o, const std::string& clip, float nearDistance) {
    auto& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.playOnAwake = true;
    s.spatialBlend = 1;
    s.minDistance = nearDistance;
    s.volume = 0;  // the vehicle's sounds set it from the first frame on
    return s;
}

void Click() { AudioSource::PlayClipOnScreen("button_click"); }

}  // namespace

void AddListener(GameObject& camera) { camera.AddComponent<AudioListener>(); }

void AddTruckSounds(GameObject& truck) {
    auto& sounds = truck.AddComponent<VehicleSounds>();
    // Full within the chase camera's distance: the player's own truck is never faint.
    sounds.engine = &Loop(truck, "engine", 15);
    sounds.squeal = &Loop(truck, "tyre_squeal", 15);
    sounds.rumble = &Loop(truck, "rumble", 15);
}

void AddCargoSound(GameObject& piece) {
    auto& hit = piece.AddComponent<ContactSound>();
    // Cargo strikes solid things, so it listens to collisions alone; the coin and the water below
    // keep the component's defaults.
    hit.onTrigger = false;
    hit.onCollision = true;
    hit.clips = {{"Water", "", ContactClip::Body::Any},  // the water's own splash is heard
                 {"", "cargo_hit_ground", ContactClip::Body::Static},
                 {"", "cargo_hit_bed", ContactClip::Body::Moving}};
    hit.minSpeed = 1.0f;
    hit.fullSpeed = 6;
    hit.cooldown = 0.15f;
}

void AddCoinSound(GameObject& coin) {
    auto& s = coin.AddComponent<ContactSound>();
    s.clips = {{"PlayerCollider", "coin"}};
    s.cooldown = 0;
}

void AddWaterSound(GameObject& water) {
    auto& s = water.AddComponent<ContactSound>();
    s.clips = {{"", "splash"}};
    s.atOther = true;
    s.cooldown = 0.4f;  // a truck's wheels and body enter together: one splash
}

void AddRoughGround(GameObject& ground, float rumble) { ground.AddComponent<SurfaceSound>().rumble = rumble; }

void AddSnowRoads(GameObject& level) {
    // Colliders on switched-off objects count too, so parts hidden at the moment still rumble once
    // shown.
    for (auto* c : level.GetComponentsInChildren<Collider>(true)) {
        GameObject& o = c->gameObject();
        // Triggers, tagged objects and anything under a rigidbody are not the way itself. The last
        // test keeps a rumble set earlier, gives an object with two colliders one SurfaceSound,
        // and lets the pass run again after RoadBuilder adds a road.
        if (c->isTrigger || o.tag != "Untagged" || o.GetComponentInParent<Rigidbody>() ||
            o.GetComponent<SurfaceSound>())
            continue;
        AddRoughGround(o, kSnowRumble);
    }
}

AudioSource& AddSoundOnShow(GameObject& o, const std::string& clip) {
    auto& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.playOnAwake = true;
    s.spatialBlend = 1;
    s.minDistance = 20;
    return s;
}

AudioSource& AddScreenSound(GameObject& o, const std::string& clip) {
    auto& s = o.AddComponent<AudioSource>();
    s.clip = clip;
    s.playOnAwake = true;
    // Pop-ups can open while the game's time is stopped, and their chime must still be heard.
    s.ignoreTimeScale = true;
    return s;
}

// Each call adds its listeners afresh, so a second call over the same root would sound every press
// twice.
void AddClicks(GameObject& root) {
    for (auto* b : root.GetComponentsInChildren<Button>(true)) b->onClick.AddListener(Click);
    // Each slider's listener keeps its own `last`, below zero until its first tick. `last` moves
    // only when a tick sounds, so a steady drag keeps ticking: after one at 1.00 s, a change at
    // 1.03 is silent and one at 1.07 ticks again.
    for (auto* s : root.GetComponentsInChildren<Slider>(true))
        s->onValueChanged.AddListener([last = -1.0](float) mutable {
            const double now = Time::realtimeSinceStartup();
            if (last >= 0 && now - last < kSliderTickSeconds) return;
            last = now;
            AudioSource::PlayClipOnScreen("slider_tick");
        });
}

void AddHudSounds(HudMenuManager& hud) {
    if (auto* countdown = hud.gameObject().GetComponentInChildren<ReadyToGO>(true))
        for (std::size_t i = 0; i < countdown->TextArray.size(); ++i)
            if (auto* label = countdown->TextArray[i].get())
                AddScreenSound(*label, i + 1 < countdown->TextArray.size() ? "countdown_beep" : "countdown_go");
    if (auto* lap = hud.LapCompleteGo.get()) AddScreenSound(*lap, "lap");
    for (auto* popup : {hud.resetMenu.get(), hud.noCoinsPopup.get(), hud.noVedioPopup.get(), hud.reviveMenu.get(),
                        hud.DoubleRewardspanel.get()})
        if (popup) AddScreenSound(*popup, "popup_chime");
    if (auto* screen = hud.gameOverMenu ? hud.gameOverMenu->GetComponent<GameOverMenuManager>() : nullptr) {
        if (auto* win = screen->winImage.get()) AddScreenSound(*win, "win");
        if (auto* lose = screen->loseImage.get()) AddScreenSound(*lose, "loss");
        for (auto* popup : {screen->RateUsUI.get(), screen->SkipUI.get()})
            if (popup) AddScreenSound(*popup, "popup_chime");
    }
    hud.gameObject().AddComponent<TimeWarning>();
    // Takes in the pop-ups and screens that are still hidden, so their buttons click from their
    // first showing.
    AddClicks(hud.gameObject());
}

}  // namespace kh::content
