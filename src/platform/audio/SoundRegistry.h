#pragma once
// The engine's side of sound: the sources and listeners that are enabled on active objects,
// the one-shots asked for since the last frame, and the clip names, each known by a small
// number so that a frame's requests copy no text. A sound system (SoundSystem.h) reads it
// after each frame; with none attached one-shots are dropped at once and nothing is kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/audio/Voices.h"

namespace kh {
class AudioSource;
class AudioListener;
}  // namespace kh

namespace kh::audio {

// A one-shot: a clip played once with the settings it was asked with.
struct OneShot {
    int clip = -1;  // SoundRegistry::Intern
    Vector3 position;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    float minDistance = 5, maxDistance = 200;
    bool ignoreTimeScale = true;
};

class SoundRegistry {
public:
    SoundRegistry();
    SoundRegistry(const SoundRegistry&) = delete;
    SoundRegistry& operator=(const SoundRegistry&) = delete;

    // A clip name's number, the same for the same name for the engine's life.
    int Intern(std::string_view clip);
    const std::vector<std::string>& clipNames() const { return names_; }

    // True while a sound system is attached: the hooks that only shape what is heard (the
    // vehicle's engine note) skip their work otherwise.
    bool listening() const { return attached_ > 0; }
    void Attach();
    void Detach();

    void Add(AudioSource& s);
    void Remove(AudioSource& s);
    void Add(AudioListener& l);
    void Remove(AudioListener& l);
    const std::vector<AudioSource*>& sources() const { return sources_; }
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    // Dropped when nothing listens, or past the frame's room (the mixer could not play more).
    void Queue(const OneShot& shot);
    // What was queued since the last call, handed to `f` in order, and then forgotten.
    template <class F>
    void TakeQueued(F&& f) {
        for (int i = 0; i < queued_; ++i) f(queue_[static_cast<std::size_t>(i)]);
        queued_ = 0;
    }
    // Voices held by sources that have left (disabled, destroyed) since the last call.
    template <class F>
    void TakeReleased(F&& f) {
        for (int i = 0; i < released_; ++i) f(releasedVoices_[static_cast<std::size_t>(i)]);
        released_ = 0;
    }

private:
    std::vector<std::string> names_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::array<OneShot, 2 * static_cast<std::size_t>(kVoices)> queue_{};
    int queued_ = 0;
    std::array<int, kVoices> releasedVoices_{};
    int released_ = 0;
    int attached_ = 0;
};

}  // namespace kh::audio
