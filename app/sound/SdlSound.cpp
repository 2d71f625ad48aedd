#include "sound/SdlSound.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/audio/SoundSystem.h"

namespace kh::app {

namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz: a change is heard within two frames

class SdlSound : public SoundDevice {
public:
    SdlSound() = default;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound() override {
        // Stops the device's thread before the sounds it renders from go.
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open(FrontEnd& front) {
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &SdlSound::Fill;
        want.userdata = this;
        // SDL converts to the device's own format and channels; the rate is the device's.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (!device_) return false;
        system_ = &front.StartSound(have.freq);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    // SDL's audio thread.
    static void Fill(void* self, Uint8* stream, int bytes) {
        auto* s = static_cast<SdlSound*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        if (s->system_)
            s->system_->Render(reinterpret_cast<float*>(stream), frames);
        else
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }

    SDL_AudioDeviceID device_ = 0;
    audio::SoundSystem* system_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSdlSound(FrontEnd& front) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    auto sound = std::make_unique<SdlSound>();
    if (!sound->Open(front)) {
        Log::Write(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    return sound;
}

}  // namespace kh::app
