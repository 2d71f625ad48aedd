/*
 * Fills a bar by elapsed time but ends the run on the marker alone: a full bar waits while the
 * marker is still active.
 */
#include "content/ParkingProgress.h"

#include <algorithm>

#include "level/HudMenuManager.h"
#include "platform/Time.h"

void ParkingProgress::OnEnable() {
    shownFor_ = 0;
    done_ = false;
    if (fill) fill->fillAmount = 0;
}

void ParkingProgress::Update() {
    if (done_) return;
    shownFor_ += static_cast<float>(kh::Time::deltaTime());
    if (fill) fill->fillAmount = std::min(1.0f, shownFor_ / kFillSeconds);
    // Ends the run once; the completion hides this indicator again.
    if (marker && !marker->activeSelf() && HudMenuManager::instance) {
        // Set before the call, so later updates do not complete the run again; enabling the
        // indicator anew resets it.
        done_ = true;
        HudMenuManager::instance->GameComplete();
    }
}
