/*
 * Brings the mixer's table up to date once per Update. Slots and table voices share an index:
 * Allocate picks one, Start and Free change both sides under a new serial, and Place writes gains
 * and rate. Update first takes back the voices of departed sources and finished plays, then serves
 * sources, then queued one-shots, and publishes last, so the mixer gets the frame's changes as one
 * table.
 */
#include "platform/audio/SoundStage.h"

#include <algorithm>
#include <cmath>

#include "platform/Audio.h"
#include "platform/Transform.h"

namespace kh::audio {

namespace {
constexpr float kPanWidth = 0.8f;  // a sound hard to one side is still heard a little in the other ear
}

// With near 5 and far 200, a distance of 10 gives 5 / 10 = 0.5. At 180 the fade that began at 160
// halves 5 / 180, leaving about 0.014.
float Rolloff(float d, float nearDistance, float farDistance) {
    if (d >= farDistance) return 0;
    float g = d <= nearDistance ? 1.0f : nearDistance / d;
    const float fadeFrom = 0.8f * farDistance;
    if (d > fadeFrom) g *= (farDistance - d) / (farDistance - fadeFrom);
    return g;
}

SoundStage::SoundStage(SoundRegistry& registry, Mixer& mixer) : registry_(registry), mixer_(mixer) {}

// Names are only appended to the registry, so the cache grows by the new ones and its positions
// match the registry's numbers. A missing name is kept as -1 and not searched for again.
int SoundStage::BankClip(int clip) {
    if (clip < 0) return -1;
    const auto& names = registry_.clipNames();
    while (bankClips_.size() < names.size()) bankClips_.push_back(mixer_.bank().Find(names[bankClips_.size()]));
    return bankClips_[static_cast<std::size_t>(clip)];
}

int SoundStage::Allocate() {
    int best = -1;
    for (int i = 0; i < kVoices; ++i) {
        const Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.busy) return i;
        if (s.loop) continue;
        // A one-shot of its own goes before a source's, then the quieter.
        if (best < 0) {
            best = i;
            continue;
        }
        const Slot& b = slots_[static_cast<std::size_t>(best)];
        // If just one of the two has no owner, that one is taken even when it is louder; otherwise
        // the lower heard wins, and a tie keeps the earlier voice.
        if ((s.owner == nullptr) != (b.owner == nullptr) ? s.owner == nullptr : s.heard < b.heard) best = i;
    }
    if (best >= 0) Free(best);
    return best;
}

void SoundStage::Free(int voice) {
    Slot& s = slots_[static_cast<std::size_t>(voice)];
    if (s.owner) {
        s.owner->voice_ = -1;
        s.owner->playing_ = false;
    }
    s = Slot{};
    auto& c = table_.voices[static_cast<std::size_t>(voice)];
    c.clip = -1;
    c.serial = ++serial_;
}

void SoundStage::Start(int voice, int bankClip, AudioSource* owner, const OneShot* shot, bool loop) {
    Slot& s = slots_[static_cast<std::size_t>(voice)];
    s.owner = owner;
    if (shot) s.shot = *shot;
    s.busy = true;
    s.loop = loop;
    s.serial = ++serial_;
    // Counts as full gain until Place measures it; at 0, a one-shot just started would be the
    // first to lose its voice to the next one queued.
    s.heard = 1;
    auto& c = table_.voices[static_cast<std::size_t>(voice)];
    c.clip = bankClip;
    c.serial = s.serial;
}

void SoundStage::Place(VoiceCommand& c, Slot& slot, const Vector3& position, float volume, float pitch, float blend,
                       float nearDistance, float farDistance, bool ignoreTimeScale, float timeScale) {
    blend = std::clamp(blend, 0.0f, 1.0f);
    float gain = std::clamp(volume, 0.0f, 1.0f), pan = 0;
    if (blend > 0) {
        float placed = 0, side = 0;
        if (hasListener_) {
            const Vector3 to = position - ear_;
            const float d = to.magnitude();
            placed = Rolloff(d, nearDistance, farDistance);
            if (d > 1e-3f) side = Vector3::Dot(to / d, right_);
        }
        // Only the blended part depends on distance: blend 0.5 with placed 0.5 gives 0.75. Without
        // a listener placed is 0, so a fully placed sound is silent.
        gain *= 1 - blend + blend * placed;
        pan = blend * kPanWidth * side;
    }
    // Panning only turns the far ear down: hard right at full blend, pan is 0.8, so left gets 0.2
    // of the gain and right all of it.
    c.left = gain * std::min(1.0f, 1 - pan);
    c.right = gain * std::min(1.0f, 1 + pan);
    slot.heard = std::max(c.left, c.right);
    const float scale = ignoreTimeScale ? 1.0f : timeScale;
    c.rate = scale < kHeldBelowTimeScale ? 0.0f : std::max(0.0f, pitch) * scale;
}

void SoundStage::Update(float master, float timeScale) {
    AudioListener* listener = registry_.listener();
    hasListener_ = listener != nullptr;
    if (listener) {
        ear_ = listener->transform().position();
        right_ = listener->transform().right();
    }
    // Their sources have gone (and may be freed): the slots no longer point at them.
    registry_.TakeReleased([&](int voice) {
        Slot& s = slots_[static_cast<std::size_t>(voice)];
        s.owner = nullptr;
        if (s.busy) Free(voice);
    });
    // The plays that reached their end.
    for (int i = 0; i < kVoices; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        // Matching the serial keeps a report about an earlier play on this voice from ending the
        // present one.
        if (s.busy && !s.loop && mixer_.Finished(i) == s.serial) Free(i);
    }
    for (AudioSource* src : registry_.sources()) {
        if (src->startPending_) {
            src->startPending_ = false;
            const int clip = BankClip(registry_.Intern(src->clip));
            // A restart gives up its old voice first, so Allocate finds at least that one free.
            // Free also clears playing_, which is why it is set again below.
            if (src->voice_ >= 0) Free(src->voice_);
            const int voice = clip >= 0 ? Allocate() : -1;
            if (voice < 0) {
                src->playing_ = false;
                continue;
            }
            Start(voice, clip, src, nullptr, src->loop);
            src->voice_ = voice;
            src->playing_ = true;
        }
        if (src->voice_ < 0) continue;
        if (!src->playing_) {
            Free(src->voice_);
            continue;
        }
        Slot& slot = slots_[static_cast<std::size_t>(src->voice_)];
        Place(table_.voices[static_cast<std::size_t>(src->voice_)], slot, src->transform().position(), src->volume,
              src->pitch, src->spatialBlend, src->minDistance, src->maxDistance, src->ignoreTimeScale, timeScale);
    }
    registry_.TakeQueued([&](const OneShot& shot) {
        const int clip = BankClip(shot.clip);
        const int voice = clip >= 0 ? Allocate() : -1;
        if (voice >= 0) Start(voice, clip, nullptr, &shot, false);
    });
    for (int i = 0; i < kVoices; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.busy || s.owner) continue;
        // Placed anew on each Update from the stored settings, so a one-shot follows the
        // listener's movement and the time scale while it plays.
        const OneShot& o = s.shot;
        Place(table_.voices[static_cast<std::size_t>(i)], s, o.position, o.volume, o.pitch, o.spatialBlend,
              o.minDistance, o.maxDistance, o.ignoreTimeScale, timeScale);
    }
    table_.master = std::clamp(master, 0.0f, 1.0f);
    mixer_.Publish(table_);
}

}  // namespace kh::audio
