#include "effects/Helper.h"

#include <cmath>

#include "level/CheckPointController.h"
#include "platform/Rendering.h"
#include "state/MConstants.h"

namespace {

// No turn from `t` up to the root has changed since the moment `at`.
bool TurnsSteadySince(const kh::Transform& t, std::uint64_t at) {
    for (const kh::Transform* p = &t; p; p = p->parent())
        if (p->localRotation.changed() > at) return false;
    return true;
}

}  // namespace

void Helper::Update() {
    CheckPointController* checkpoints = CheckPointController::instance.get();
    if (!checkpoints) return;
    // Switched off for the next frame; the rest of this frame still runs.
    if (MConstants::isGameOver) gameObject().SetActive(false);
    // A handle watches its object: made again only for another one.
    if (kh::GameObject* target = checkpoints->targetCheckPoint.get(); target != Target.get()) Target = target;
    kh::Transform& t = transform();
    aiming_ = false;
    if (Target) {
        const kh::Vector3 to = Target->transform().position(), from = t.position();
        if (kh::Vector3::Distance(from, to) <= DistanceToHide) {
            // Nothing switches the drawing on again.
            if (auto* mesh = GetComponentInChildren<kh::MeshRenderer>()) mesh->enabled = false;
        } else if ((to - from).sqrMagnitude() > 1e-12f) {
            // LookAt replaces the whole turn (as it does past this bound): leveling it first
            // would be lost.
            t.LookAt(to);
            levelSince_.reset();
            aiming_ = true;
            return;
        }
    }
    // Leveled about its heading. A leveling that changed nothing gives the same again while
    // no turn it reads (its own, its parents') has changed.
    if (levelSince_ && TurnsSteadySince(t, *levelSince_)) return;
    const std::uint64_t before = t.localRotation.changed();
    const kh::Vector3 f = t.forward();
    t.SetRotation(kh::Quaternion::Euler(0, std::atan2(f.x, f.z) * kh::Mathf::Rad2Deg, 0));
    if (t.localRotation.changed() == before)
        levelSince_ = kh::PoseClock::Now();
    else
        levelSince_.reset();
}
