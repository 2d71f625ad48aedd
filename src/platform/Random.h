#pragma once
// Seedable random numbers, as the game draws them.
#include <cstdint>
#include <random>

namespace kh {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0x4b7261766e686f6cULL) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // min ≤ n < max; min when max ≤ min.
    int Range(int min, int maxExclusive);
    // min ≤ x ≤ max.
    float Range(float min, float max);
    float value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
};

}  // namespace kh
