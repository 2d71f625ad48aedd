/*
 * Builds bank, mixer and stage in that order, each from the ones before, and feeds the stage the
 * current engine's master volume and time scale.
 */
#include "platform/audio/SoundSystem.h"

#include "platform/Engine.h"

namespace kh::audio {

SoundSystem::SoundSystem(const std::vector<SoundDesign>& designs, int sampleRate)
    : registry_(Engine::Current().sounds()), bank_(designs, sampleRate), mixer_(bank_), stage_(registry_, mixer_) {
    registry_.Attach();
}

SoundSystem::~SoundSystem() { registry_.Detach(); }

void SoundSystem::Update() {
    Engine& engine = Engine::Current();
    stage_.Update(engine.app().masterVolume, engine.time().timeScale);
}

}  // namespace kh::audio
