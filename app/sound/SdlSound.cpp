#include "sound/SdlSound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/audio/SoundSystem.h"

namespace kh::app {

namespace {

constexpr int kRate = 48000;
constexpr int kBufferFrames = 1024;  // about 21 ms at 48 kHz: a change is heard within two frames

// While it lives, what is written to stderr goes nowhere: ALSA prints its search for a sound card
// there when there is none, over the terminal view's screen. Another thread's line written in
// those few milliseconds is lost with it.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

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

    // Opened paused: nothing renders before Start.
    bool OpenDevice() {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &SdlSound::Fill;
        want.userdata = this;
        // SDL converts to the device's own format and channels; the rate is the device's.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        return device_ != 0;
    }
    // Makes the sounds at the device's rate (a bad designer file throws here), then plays.
    void Start(FrontEnd& front) {
        system_ = &front.StartSound(have_.freq);
        SDL_PauseAudioDevice(device_, 0);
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
    SDL_AudioSpec have_{};
    audio::SoundSystem* system_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundDevice> OpenSdlSound(FrontEnd& front) {
    std::unique_ptr<SdlSound> sound;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            sound = std::make_unique<SdlSound>();
            if (!sound->OpenDevice()) sound.reset();
        }
    }
    if (!sound) {
        Log::Write(std::string("No sound: ") + SDL_GetError());
        return nullptr;
    }
    sound->Start(front);
    return sound;
}

}  // namespace kh::app
