#pragma once
// The frame times of a run played by hand: real time, in whole milliseconds, so that a replay
// can run the same frames headless. The parts of a millisecond are carried, so the game keeps
// to real time.
#include <chrono>
#include <cstdint>

namespace kh::app::replay {

class HandClock {
public:
    // The length of the frame about to run: the real time since the last one, ticks / 1000.0.
    double Next() {
        const auto now = std::chrono::steady_clock::now();
        const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        const auto ticks = total - given_;
        given_ = total;
        return static_cast<double>(ticks) / 1000.0;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::int64_t given_ = 0;
};

}  // namespace kh::app::replay
