/*
 * Walks a figure along the waypoints in tt for as long as canISit is true. Each frame Update turns
 * it toward the current waypoint, moves it, then judges arrival by the distance measured before
 * that move. Reaching the last waypoint sets isComplete, and a closer second threshold ends the
 * walk by clearing canISit.
 */
#include "level/PassengersSitting.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/physics/CharacterController.h"

void PassengersSitting::Start() {
    cc = GetComponent<kh::CharacterController>();
    anim = GetComponent<kh::Animator>();
    isComplete = false;
    counter = 0;
}

void PassengersSitting::Update() {
    if (!canISit) return;
    const float dt = kh::Time::deltaTime();
    if (anim) anim->SetBool("walk", true);
    offset = tt.at(static_cast<std::size_t>(counter))->position() - transform().position();
    // Normalised linear blend toward the heading of the waypoint.
    const kh::Quaternion look = kh::Quaternion::LookRotation(offset);
    const kh::Quaternion cur = transform().rotation();
    // Capped at 1 so a long frame cannot overshoot the heading: 0.02 s gives 0.1, and 0.2 s or
    // more turns fully.
    const float k = std::min(1.0f, dt * 5);
    transform().SetRotation(kh::Quaternion{cur.x + (look.x - cur.x) * k, cur.y + (look.y - cur.y) * k,
                                           cur.z + (look.z - cur.z) * k, cur.w + (look.w - cur.w) * k}
                                .normalized());
    // Squared length, so the limits below are about 0.71 units (0.5) and 0.32 units (0.1).
    distance = offset.sqrMagnitude();
    const kh::Vector3 d = offset.normalized();
    const kh::Vector3 motion = kh::Vector3{d.x, d.y - 20 * dt, d.z} * (dt * 1.5f);
    if (cc)
        cc->Move(motion);
    else
        transform().Translate(motion);
    if (distance < 0.5f && !isComplete) {
        if (counter == static_cast<int>(tt.size()) - 1)
            isComplete = true;
        else
            ++counter;
    } else if (distance < 0.1f && isComplete) {
        if (anim) {
            anim->SetTrigger("stop");
            anim->SetBool("walk", false);
        }
        canISit = false;
    }
}
