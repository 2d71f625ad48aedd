#pragma once
// The game thread's half of the sound system: after each frame it turns the registry's sources,
// one-shots and listener into the mixer's table (which voice plays what, how loud in each ear,
// how fast) and publishes it. It owns the voice budget: a new sound takes a free voice, else the
// quietest one-shot's; a loop is never taken over, and a sound with no voice left is not heard.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundRegistry.h"

namespace kh {
class AudioSource;
}  // namespace kh

namespace kh::audio {

// Below this time scale a run is frozen (pause menu, revive offer): its sounds are held.
inline constexpr float kHeldBelowTimeScale = 0.05f;

// How a placed sound is heard from the listener: full within `near`, falling off as near / d,
// and gone at `far` (faded over its last fifth).
float Rolloff(float distance, float nearDistance, float farDistance);

class SoundStage {
public:
    SoundStage(SoundRegistry& registry, Mixer& mixer);

    // After the engine's frame: `master` the master volume, `timeScale` the frame's.
    void Update(float master, float timeScale);

private:
    struct Slot {
        AudioSource* owner = nullptr;  // nullptr: a one-shot of its own
        OneShot shot;                  // a one-shot's settings
        std::uint32_t serial = 0;
        bool busy = false;
        bool loop = false;
        float heard = 0;  // the louder ear's gain, for taking over the quietest
    };
    int Allocate();
    void Free(int voice);
    void Start(int voice, int bankClip, AudioSource* owner, const OneShot* shot, bool loop);
    void Place(VoiceCommand& c, Slot& slot, const Vector3& position, float volume, float pitch, float spatialBlend,
               float nearDistance, float farDistance, bool ignoreTimeScale, float timeScale);
    int BankClip(int clip);

    SoundRegistry& registry_;
    Mixer& mixer_;
    MixTable table_;
    std::array<Slot, kVoices> slots_{};
    std::vector<int> bankClips_;  // registry clip number -> bank index (-1: no such sound)
    std::uint32_t serial_ = 0;
    bool hasListener_ = false;
    Vector3 ear_, right_;
};

}  // namespace kh::audio
