#include "level/WaterHook.h"

#include "level/HudMenuManager.h"
#include "state/MConstants.h"

void WaterHook::OnTriggerEnter(kh::Collider& other) {
    // No mode or state is tested: it ends free drive too, and fires again on every contact.
    if (!other.CompareTag("Water")) return;
    ++contacts_;
    MConstants::isPlayerWin = false;
    HudMenuManager::instance->GameOver();
}
