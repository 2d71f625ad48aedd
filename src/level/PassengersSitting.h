/*
 * Walks one figure along tt, whose raw pointers it neither creates nor deletes, so the waypoints
 * must outlive the walk.
 */
#pragma once
// A walking figure that follows its waypoints, then stops.
#include <vector>

#include "platform/Animation.h"
#include "platform/Math.h"
#include "platform/Script.h"

namespace kh {
class CharacterController;
}

class PassengersSitting : public kh::Script {
public:
    bool canISit = false;
    std::vector<kh::Transform*> tt;
    bool isComplete = false;

    void Start() override;
    void Update() override;

private:
    kh::Animator* anim = nullptr;
    kh::CharacterController* cc = nullptr;
    kh::Vector3 offset;
    // Index into tt; it stops at the last entry.
    int counter = 0;
    float distance = 0;
};
