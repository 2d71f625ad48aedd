/*
 * Runs one reusable splash: a trigger entry places and restarts it, and the frame update animates
 * it until its age reaches the duration.
 */
#include "effects/WaterSplash.h"

#include "platform/Collider.h"
#include "platform/Time.h"

void WaterSplash::OnTriggerEnter(kh::Collider& other) {
    if (!splash || other.isTrigger || !other.attachedRigidbody()) return;
    kh::Vector3 at = other.transform().position();
    at.y = surfaceHeight;
    splash->transform().SetPosition(at);
    splash->transform().localScale = kh::Vector3{0.3f, 0.3f, 0.3f};
    splash->SetActive(true);
    age_ = 0;
}

void WaterSplash::Update() {
    if (age_ < 0 || !splash) return;
    age_ += kh::Time::deltaTime();
    if (age_ >= duration) {
        splash->SetActive(false);
        age_ = -1;
        return;
    }
    // The return above keeps t below 1 and a zero duration from dividing; halfway, height is 1.4 ×
    // 0.5 × 1.7 = 1.19.
    const float t = age_ / duration;
    // Up and out, then down into the water.
    splash->transform().localScale = kh::Vector3{0.3f + 1.7f * t, 1.4f * (1 - t) * (0.3f + 2.8f * t), 0.3f + 1.7f * t};
}
