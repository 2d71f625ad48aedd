/*
 * Sets the whole local rotation from a sine of the accumulated time, overwriting other local turns
 * each frame.
 */
#include "effects/Rotator.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/Transform.h"

void Rotator::Update() {
    _Time += kh::Time::deltaTime();
    transform().localRotation = kh::Quaternion::Euler(0, 0, std::sin(_Time / _Period) * _Angle);
}
