/*
 * Connects sources and listeners to the current engine's sound registry: they join when enabled
 * and leave when disabled or destroyed. Playing a source's own clip only sets flags on it, whereas
 * one-shots are queued in the registry as separate requests and dropped if it is not listening.
 */
#include "platform/Audio.h"

#include <algorithm>

#include "platform/Engine.h"

namespace kh {

namespace {
audio::SoundRegistry& Sounds() { return Engine::Current().sounds(); }
}  // namespace

void AudioSource::Play() {
    // Counted before the check below, so a play that is refused still shows up in the count.
    ++playCount;
    // A disabled source, or one on an inactive object, plays nothing (and nothing later).
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    startPending_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    startPending_ = false;
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    auto& sounds = Sounds();
    if (!sounds.listening() || !isActiveAndEnabled()) return;
    // Volume is multiplied at the call: a source at 0.5 with a scale of 0.5 queues 0.25.
    sounds.Queue({sounds.Intern(clipName), transform().position(), volume * volumeScale, pitch, spatialBlend,
                  minDistance, maxDistance, ignoreTimeScale});
}

void AudioSource::PlayClipAtPoint(const std::string& clipName, const Vector3& position, float volume) {
    auto& sounds = Sounds();
    if (!sounds.listening()) return;
    audio::OneShot shot;
    shot.clip = sounds.Intern(clipName);
    shot.position = position;
    shot.volume = volume;
    shot.spatialBlend = 1;
    shot.ignoreTimeScale = false;
    sounds.Queue(shot);
}

// Position and blend are left at the defaults of OneShot.
void AudioSource::PlayClipOnScreen(const std::string& clipName, float volume) {
    auto& sounds = Sounds();
    if (!sounds.listening()) return;
    audio::OneShot shot;
    shot.clip = sounds.Intern(clipName);
    shot.volume = volume;
    sounds.Queue(shot);
}

AudioSource::~AudioSource() {
    // The pointer starts null, so a source that was never enabled has nothing to leave.
    if (registry_) registry_->Remove(*this);
}

void AudioSource::OnEnable() {
    Sounds().Add(*this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Clears the play state, so enabling the source again starts nothing unless playOnAwake is
    // set.
    Stop();
    if (registry_) registry_->Remove(*this);
}

float AudioListener::volume() { return Engine::Current().app().masterVolume; }
void AudioListener::SetVolume(float v) { Engine::Current().app().masterVolume = std::clamp(v, 0.0f, 1.0f); }

AudioListener::~AudioListener() {
    if (registry_) registry_->Remove(*this);
}

void AudioListener::OnEnable() { Sounds().Add(*this); }

void AudioListener::OnDisable() {
    if (registry_) registry_->Remove(*this);
}

}  // namespace kh
