/*
 * Synthesizes each design once and keeps the clips sorted by name, so that Find can use a binary
 * search.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>

namespace kh::audio {

SoundBank::SoundBank(const std::vector<SoundDesign>& designs, int sampleRate) : rate_(sampleRate) {
    clips_.reserve(designs.size());
    for (const auto& d : designs) clips_.push_back(Synthesize(d, sampleRate));
    std::sort(clips_.begin(), clips_.end(), [](const Clip& a, const Clip& b) { return a.name < b.name; });
}

int SoundBank::Find(std::string_view name) const {
    auto it = std::lower_bound(clips_.begin(), clips_.end(), name,
                               [](const Clip& c, std::string_view n) { return c.name < n; });
    // lower_bound stops at the first name not below the one sought, which may be another name or
    // the end.
    return it != clips_.end() && it->name == name ? static_cast<int>(it - clips_.begin()) : -1;
}

}  // namespace kh::audio
