/*
 * Adds each frame's delta time to the fill amount and holds it at 1.
 */
#include "menu/LoadingFill.h"

#include <algorithm>

#include "platform/Time.h"

void LoadingFill::Update() {
    fillSprite->fillAmount = std::clamp(fillSprite->fillAmount + kh::Time::deltaTime(), 0.0f, 1.0f);
}
