#pragma once
// The mixer: a fixed number of voices, each playing one clip of the bank at a gain per ear and
// a rate, summed under the master volume and a peak limiter into interleaved stereo floats.
//
// Two threads: the game thread fills a table of what each voice should do and publishes it once
// a frame; the device's thread renders from the newest table it has. Tables pass through three
// buffers swapped with one atomic, so neither side waits, and the render path allocates nothing.
// A play is told apart by its serial: a new serial on a voice starts its clip from the start;
// the mixer reports back the serial of each one-shot that has played to its end.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Voices.h"

namespace kh::audio {

struct VoiceCommand {
    std::uint32_t serial = 0;  // 0: never played
    int clip = -1;             // bank index; -1 fades the voice out and frees it
    float left = 0, right = 0;
    float rate = 1;  // samples of the clip per output sample; 0 holds it silent in place
};

struct MixTable {
    std::array<VoiceCommand, kVoices> voices{};
    float master = 1;
};

class Mixer {
public:
    static constexpr float kCeiling = 0.89f;  // the limiter's peak, about -1 dB

    Mixer(const SoundBank& bank);

    const SoundBank& bank() const { return bank_; }

    // Game thread: hand over what the voices should do from now on.
    void Publish(const MixTable& table);
    // Game thread: the serial of the last play on `voice` that reached its end.
    std::uint32_t Finished(int voice) const {
        return finished_[static_cast<std::size_t>(voice)].load(std::memory_order_acquire);
    }

    // Device thread: `frames` stereo frames (2 floats each) into `out`.
    void Render(float* out, int frames);

private:
    struct Voice {
        std::uint32_t serial = 0;
        int clip = -1;
        double pos = 0;
        float left = 0, right = 0;  // gains reached so far; the table's are ramped to
        bool done = true;
    };
    static constexpr int kChunk = 256;
    void MixVoice(Voice& v, const VoiceCommand& c, std::size_t index, int frames);
    void Advance(Voice& v, float rate, std::size_t index, int frames);

    const SoundBank& bank_;
    std::array<MixTable, 3> tables_{};
    static constexpr unsigned kFresh = 4;
    std::atomic<unsigned> middle_{1};
    unsigned back_ = 0;   // game thread's
    unsigned front_ = 2;  // device thread's
    std::array<std::atomic<std::uint32_t>, kVoices> finished_{};

    // Device thread's own state.
    std::array<Voice, kVoices> voices_{};
    std::array<float, 2 * static_cast<std::size_t>(kChunk)> mix_{};
    float master_ = 0;
    float limit_ = 1;
    float release_;
};

}  // namespace kh::audio
