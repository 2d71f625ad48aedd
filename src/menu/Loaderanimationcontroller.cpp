/*
 * Hides the snow, then plays the kState animation if the object has an Animator.
 */
#include "menu/Loaderanimationcontroller.h"

#include "platform/Animation.h"

void Loaderanimationcontroller::Start() {
    snow->SetActive(false);
    if (auto* animator = GetComponent<kh::Animator>()) animator->Play(kState);
}
