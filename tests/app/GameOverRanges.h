#pragma once
// The win reward of a level, both ends included, as the game-over screen draws it.
#include <utility>

namespace kh::test {

inline std::pair<int, int> WinRewardBounds(int level) {
    if (level < 4) return {800, 999};
    if (level <= 6) return {2200, 2499};
    if (level <= 9) return {3000, 3999};
    if (level <= 12) return {8000, 9999};
    return {15000, 19999};
}

}  // namespace kh::test
