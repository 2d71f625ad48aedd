#pragma once
// Gold, cash, experience, prices and the counters beside them come from a save file that a
// long-played or edited profile can push to the limits of int: every sum and difference of
// them stops at the type's limits instead of wrapping (a wrap is undefined in C++, and a
// negative total from a full one). Negative values already in a file stay as they are.
#include <algorithm>
#include <cstdint>
#include <limits>

// An exact 64-bit result, clamped back into int32.
constexpr std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Sums and differences of two int32 cannot overflow 64 bits.
constexpr void AddSaturating(std::int32_t& total, std::int32_t amount) {
    total = Saturate(std::int64_t{total} + amount);
}
constexpr void SubtractSaturating(std::int32_t& total, std::int32_t amount) {
    total = Saturate(std::int64_t{total} - amount);
}
