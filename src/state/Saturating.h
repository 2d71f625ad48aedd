#pragma once
// Gold, cash and experience grow by rewards that a long-played or edited profile can push past
// the top of int: they stop at the type's limits instead of wrapping to a negative total.
#include <algorithm>
#include <cstdint>
#include <limits>

inline void AddSaturating(std::int32_t& total, std::int32_t amount) {
    const std::int64_t sum = std::int64_t{total} + amount;  // cannot overflow 64 bits
    total = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}
