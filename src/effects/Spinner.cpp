/*
 * Premultiplies a small world-space turn each frame, scaled by frame time.
 */
#include "effects/Spinner.h"

#include "platform/GameObject.h"
#include "platform/Time.h"

void Spinner::Update() {
    transform().SetRotation(kh::Quaternion::Euler(0, degreesPerSecond * kh::Time::deltaTime(), 0) * transform().rotation());
}
