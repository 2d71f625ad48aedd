#pragma once
// What a front end hears the game through: the clips made from the designer sounds, the mixer
// and the stage that feeds it from the current engine. Made when a front end opens its device
// and attached to that engine's sources until it goes. A device renders from it on its own
// thread; an offline render (tests, the benchmark) calls Render after each Update.
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/SoundStage.h"

namespace kh::audio {

class SoundSystem {
public:
    SoundSystem(const std::vector<SoundDesign>& designs, int sampleRate);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Game thread, after each engine frame: what is heard from now on.
    void Update();
    // Device thread: interleaved stereo.
    void Render(float* out, int frames) { mixer_.Render(out, frames); }

private:
    SoundRegistry& registry_;
    SoundBank bank_;
    Mixer mixer_;
    SoundStage stage_;
};

}  // namespace kh::audio
