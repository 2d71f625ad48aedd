#pragma once
// Seedable random numbers, as the game draws them.
#include <cstdint>
#include <random>

namespace kh {

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 0x4b7261766e686f6cULL) : gen_(seed), seed_(seed) {}
    void Seed(std::uint64_t seed) {
        gen_.seed(seed);
        seed_ = seed;
        draws_ = 0;
    }
    // The state as the seed and the generator's outputs drawn since: Restore(seed(), draws())
    // gives the same numbers from here on (a replay starting where its recording did).
    std::uint64_t seed() const { return seed_; }
    std::uint64_t draws() const { return draws_; }
    void Restore(std::uint64_t seed, std::uint64_t draws) {
        Seed(seed);
        gen_.discard(draws);
        draws_ = draws;
    }
    // min ≤ n < max; min when max ≤ min.
    int Range(int min, int maxExclusive);
    // min ≤ x ≤ max.
    float Range(float min, float max);
    float value() { return Range(0.0f, 1.0f); }

private:
    // The generator as the distributions see it, counting what they draw.
    struct Counted {
        using result_type = std::mt19937_64::result_type;
        static constexpr result_type min() { return std::mt19937_64::min(); }
        static constexpr result_type max() { return std::mt19937_64::max(); }
        result_type operator()() {
            ++source->draws_;
            return source->gen_();
        }
        RandomSource* source;
    };
    std::mt19937_64 gen_;
    std::uint64_t seed_;
    std::uint64_t draws_ = 0;
};

class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
};

}  // namespace kh
