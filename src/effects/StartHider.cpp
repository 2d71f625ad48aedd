/*
 * Switches its object off for colliders tagged PlayerCollider and ignores others.
 */
#include "effects/StartHider.h"

#include "platform/GameObject.h"

void StartHider::OnTriggerEnter(kh::Collider& other) {
    if (other.CompareTag("PlayerCollider")) gameObject().SetActive(false);
}
