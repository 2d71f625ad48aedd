#pragma once
// The static state of an app run (game state, menu hand-over flags, ad purposes and flags, the
// vehicle package's switches, the HUD's camera factor, the countdown) and its app-start values.
#include <array>
#include <cstdint>

namespace kh::content {

// Puts every static of the app run back to its app-start value. The runtime calls it before
// anything of the game runs, and so does every test rig. Static instance handles are left:
// they read as missing once their objects are gone.
void ResetAppRunState();

// The statics a run reads, each as 32 bits (a bool or enum as its number, a float as its bits),
// in a fixed order: a replay starts with them as its recording found them. A static added to
// ResetAppRunState that a run reads belongs in this list too (AppRunState.cpp).
inline constexpr std::size_t kRunStatics = 29;
using RunStatics = std::array<std::uint32_t, kRunStatics>;
RunStatics CaptureRunStatics();
void RestoreRunStatics(const RunStatics& values);

}  // namespace kh::content
