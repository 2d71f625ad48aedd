/*
 * Turns trigger entries and collisions into one-shot clips. Both handlers filter their event and
 * pass it to Sound, which applies a cooldown they share and picks the first matching clip.
 */
#include "platform/audio/ContactSound.h"

#include <algorithm>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace kh {

void ContactSound::Sound(const Collider& other, const Vector3& at, float loudness) {
    // Nothing to hear headless: no text is compared there.
    if (!Engine::Current().sounds().listening()) return;
    const double now = Time::time();
    if (now - last_ < cooldown) return;
    const bool moving = other.attachedRigidbody() != nullptr;
    for (const auto& c : clips) {
        if (!c.tag.empty() && other.gameObject().tag != c.tag) continue;
        if (c.body != ContactClip::Body::Any && (c.body == ContactClip::Body::Moving) != moving) continue;
        // A silent match ends the search without starting the cooldown, so it does not mute the
        // next contact.
        if (c.clip.empty()) return;
        last_ = now;
        AudioSource::PlayClipAtPoint(c.clip, at, volume * loudness);
        return;
    }
}

void ContactSound::OnTriggerEnter(Collider& other) {
    if (!onTrigger) return;
    Sound(other, atOther ? other.transform().position() : transform().position(), 1);
}

void ContactSound::OnCollisionEnter(const Collision& collision) {
    if (!onCollision || !collision.collider) return;
    const float speed = collision.relativeVelocity.magnitude();
    if (speed < minSpeed) return;
    // With fullSpeed 8, a hit at 4 plays at half of `volume` and one at 12 at all of it.
    const float loudness = fullSpeed > 0 ? std::min(1.0f, speed / fullSpeed) : 1.0f;
    Sound(*collision.collider, collision.point, loudness);
}

}  // namespace kh
