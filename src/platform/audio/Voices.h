#pragma once
// The mixer's voice budget: how many sounds can be heard at once.
namespace kh::audio {
inline constexpr int kVoices = 32;
}
