/*
 * Keys reach the game by two paths. Driving keys only change a stored throttle and steering pair,
 * which stays as it is until the next change and reaches the driving buttons when Apply runs.
 * Command keys go through Action, which acts at once on the pause menu, the HUD or the truck
 * spawner and notes the key in the input log.
 */
#include "KeyboardDriver.h"

#include <algorithm>

#include "level/HudMenuManager.h"
#include "level/TruckSpawnManager.h"
#include "platform/Ui.h"
#include "platform/vehicle/MobileDrivingButtons.h"
#include "replay/InputLog.h"
#include "results/PauseMenuManager.h"

namespace kh::app {

namespace {

// The pause menu when it is open.
PauseMenuManager* OpenPauseMenu() {
    auto* spawner = TruckSpawnManager::instance.get();
    if (!spawner || !spawner->PauseMenu || !spawner->PauseMenu->activeSelf()) return nullptr;
    return spawner->PauseMenu->GetComponent<PauseMenuManager>();
}

}  // namespace

void KeyboardDriver::Step(char key) {
    switch (key) {
        // From reverse, the presses give 0, 0.5, then 1, where it stays.
        case 'w': throttle_ = std::min(1.0f, throttle_ < 0 ? 0.0f : throttle_ + 0.5f); break;
        // Mirrors W except below zero: from 1 it gives 0.5, 0, then -1, with no half reverse.
        case 's': throttle_ = throttle_ > 0 ? std::max(0.0f, throttle_ - 0.5f) : -1.0f; break;
        case 'a': steer_ = steer_ > 0 ? 0.0f : std::max(-1.0f, steer_ - 0.5f); break;
        case 'd': steer_ = steer_ < 0 ? 0.0f : std::min(1.0f, steer_ + 0.5f); break;
        case ' ':
            steer_ = 0;
            throttle_ = 0;
            break;
        default: break;
    }
}

void KeyboardDriver::Hold(bool up, bool down, bool left, bool right) {
    // Opposite keys held together cancel out: up and down give 1 - 1 = 0.
    Set((up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f), (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));
}

void KeyboardDriver::Apply() const {
    // The keys are one source of the buttons: a finger on the on-screen pedals drives beside them.
    if (auto* b = MobileDrivingButtons::instance.get())
        b->Hold(MobileDrivingButtons::Source::Keys,
                {std::max(0.0f, throttle_), std::max(0.0f, -throttle_), steer_, false});
}

bool KeyboardDriver::Paused() { return OpenPauseMenu() != nullptr; }

bool KeyboardDriver::Action(char key) {
    if (replay::InputLog::Locked()) return false;
    if (PauseMenuManager* pause = OpenPauseMenu()) {
        // Refused before the log call, so a key that does nothing here, C included, leaves no
        // entry.
        if (key != 'p' && key != 'r' && key != 'x') return false;
        replay::InputLog::Key(key);
        switch (key) {
            case 'p': pause->Resume(); break;
            case 'r': pause->Retry(); break;
            default: pause->Continue(); break;
        }
        return true;
    }
    if (key == 'c') {
        // The HUD's camera button, while it is shown (the finish hides it).
        auto* hud = HudMenuManager::instance.get();
        auto* button = hud && hud->cemeraBtn && hud->cemeraBtn->activeInHierarchy() ? hud->cemeraBtn->GetComponent<Button>() : nullptr;
        // The press comes before the log entry, since a button that refuses it must leave none.
        if (!button || !button->Press()) return false;
        replay::InputLog::Key(key);
        return true;
    }
    auto* spawner = TruckSpawnManager::instance.get();
    if (!spawner) return false;
    if (key != 'r' && key != 'p') return false;
    replay::InputLog::Key(key);
    if (key == 'r') spawner->ResetCar();
    else spawner->PauseGame();
    return true;
}

}  // namespace kh::app
