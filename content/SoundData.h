#pragma once
// The designer sounds (content/data/sounds.json), read when a front end opens its sound device,
// checked as every designer file is: a bad value stops the program with the file and field named.
#include <vector>

#include "platform/audio/SoundDesign.h"

namespace kh::content {

inline const char* const kSoundsFile = "data/sounds.json";

std::vector<audio::SoundDesign> LoadSoundDesigns();

}  // namespace kh::content
