/*
 * Detaches the effect and the flying parts before switching other objects off, so parts that were
 * children of those objects stay visible, and pushes them away from this object's position.
 */
#include "level/ExplosionController.h"

#include "platform/physics/Rigidbody.h"

void ExplosionController::Explode() {
    particle->transform().SetParent(nullptr, true);
    particle->SetActive(true);
    const kh::Vector3 centre = transform().position();
    for (auto& part : partsToExplode) {
        part->transform().SetParent(nullptr, true);
        part->GetComponent<kh::Rigidbody>()->AddExplosionForce(100, centre, 20, 20, kh::ForceMode::Impulse);
    }
    for (auto& part : partsToDeactive) part->SetActive(false);
}
