#include "effects/Helper.h"

#include <cmath>

#include "level/CheckPointController.h"
#include "platform/Rendering.h"
#include "state/MConstants.h"

void Helper::Update() {
    CheckPointController* checkpoints = CheckPointController::instance.get();
    if (!checkpoints) return;
    // Switched off for the next frame; the rest of this frame still runs.
    if (MConstants::isGameOver) gameObject().SetActive(false);
    Target = checkpoints->targetCheckPoint.get();
    kh::Transform& t = transform();
    const kh::Vector3 f = t.forward();
    t.SetRotation(kh::Quaternion::Euler(0, std::atan2(f.x, f.z) * kh::Mathf::Rad2Deg, 0));
    if (!Target) return;
    const kh::Vector3 to = Target->transform().position();
    if (kh::Vector3::Distance(t.position(), to) <= DistanceToHide) {
        // Nothing switches the drawing on again.
        if (auto* mesh = GetComponentInChildren<kh::MeshRenderer>()) mesh->enabled = false;
    } else {
        t.LookAt(to);
    }
}
