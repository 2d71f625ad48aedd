#pragma once
// Designer sounds made into samples: mono floats at the device's rate, made once when a front
// end opens its device (and by tests rendering offline).
#include <string>
#include <vector>

#include "platform/audio/SoundDesign.h"

namespace kh::audio {

struct Clip {
    std::string name;
    std::vector<float> samples;  // mono, -1 to 1
    bool loop = false;
};

// The same design at the same rate gives the same samples (noise is seeded by the name). A loop
// holds whole cycles of each note's pitch and its end is blended into its start, so it repeats
// without a click.
Clip Synthesize(const SoundDesign& design, int sampleRate);

}  // namespace kh::audio
