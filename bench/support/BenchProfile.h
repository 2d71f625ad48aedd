#pragma once
// The profile the codec benchmarks time: five trucks and three environments, the values that
// bench/mono/FormatterBench.cs builds on its side.
#include <string>

#include "state/PlayerDataSerializeable.h"

namespace kh::bench {

inline const std::string kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline PlayerDataSerializeable BenchProfile() {
    PlayerDataSerializeable p;
    p.PlayerGold = 1500;
    p.PlayerCash = 2500;
    for (int i = 1; i <= 5; ++i)
        p.CarsList.push_back({i, i * 1000, 300 * i, i % 3, 0.2f * i, 0.3f * i, 0.4f * i, 0.5f * i, i > 1, false});
    for (int i = 1; i <= 3; ++i) p.envioronmentList.push_back({i, 5000 * (i - 1), i > 1});
    return p;
}

}  // namespace kh::bench
