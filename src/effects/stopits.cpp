/*
 * Gathers the box colliders, inactive ones included, before adding a stopmovement to each one's
 * object.
 */
#include "effects/stopits.h"

#include "level/stopmovement.h"
#include "platform/GameObject.h"

void stopits::Start() {
    car.clear();
    for (kh::BoxCollider* box : GetComponentsInChildren<kh::BoxCollider>(true)) car.emplace_back(box);
    for (auto& box : car) box->gameObject().AddComponent<stopmovement>();
}
