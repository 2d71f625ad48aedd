#pragma once
// The designer sounds (content/data/sounds.json), read when a front end opens its sound device,
// checked as every designer file is: a bad value stops the program with the file and field named.
#include <vector>

#include "platform/audio/SoundDesign.h"

namespace kh::content {

inline const char* const kSoundsFile = "data/sounds.json";

std::vector<audio::SoundDesign> LoadSoundDesigns();
// Read on the first call, then kept: a run that will open a front end reads it before it plays.
const std::vector<audio::SoundDesign>& SoundDesigns();

}  // namespace kh::content
