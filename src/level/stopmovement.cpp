/*
 * Switches the parent's TrafficAI, and its TrafficCar if present, off while the truck is inside
 * and on when it leaves; without a TrafficAI neither is touched.
 */
#include "level/stopmovement.h"

#include "platform/GameObject.h"
#include "platform/vehicle/TrafficCar.h"

void stopmovement::Hold(kh::Collider& other, bool stop) {
    if (!other.CompareTag("PlayerCollider")) return;
    kh::Transform* parent = transform().parent();
    if (!parent) return;
    auto* ai = parent->gameObject().GetComponent<kh::TrafficAI>();
    if (!ai) return;
    ai->SetEnabled(!stop);
    if (auto* driving = parent->gameObject().GetComponent<kh::TrafficCar>()) driving->SetEnabled(!stop);
}
