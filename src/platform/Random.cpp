/*
 * Draws uniform numbers through Counted, so draws() also includes outputs a distribution rejects
 * and Restore can discard exactly that many; the static Random calls share the current engine's
 * source.
 */
#include "platform/Random.h"

#include "platform/Engine.h"

namespace kh {

int RandomSource::Range(int min, int maxExclusive) {
    // An empty range returns before drawing, leaving the generator and its count untouched.
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    Counted g{this};
    return d(g);
}

float RandomSource::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Closed range: draw in [0, 1] so both ends can come up.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    Counted g{this};
    // A float holds every integer up to 2^24 exactly, so t is never rounded.
    float t = static_cast<float>(d(g)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

void Random::InitState(std::uint64_t seed) { Engine::Current().random().Seed(seed); }
int Random::Range(int min, int maxExclusive) { return Engine::Current().random().Range(min, maxExclusive); }
float Random::Range(float min, float max) { return Engine::Current().random().Range(min, max); }
float Random::value() { return Engine::Current().random().value(); }

}  // namespace kh
