#pragma once
// Every clip of the game, made from the designer sounds at one sample rate.
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"

namespace kh::audio {

class SoundBank {
public:
    SoundBank(const std::vector<SoundDesign>& designs, int sampleRate);

    int sampleRate() const { return rate_; }
    // The clip's index, or -1 when there is no sound of that name.
    int Find(std::string_view name) const;
    const Clip& clip(int index) const { return clips_[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(clips_.size()); }

private:
    int rate_;
    std::vector<Clip> clips_;  // sorted by name
};

}  // namespace kh::audio
