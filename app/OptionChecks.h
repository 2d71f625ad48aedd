#pragma once
// Checks of the number options that `app` and `play` share. Validators see the text before
// CLI11 converts it: on its own CLI11 takes nan and inf as seconds and wraps a negative or
// oversized seed into 64 bits.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace kh::app {

// The whole text must be the number: no trailing words, no hex, no '+' (and no '-' for unsigned).
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [stop, ec] = std::from_chars(s.data(), end, out);
    return !s.empty() && ec == std::errc() && stop == end;
}

inline const CLI::Validator kSeed(
    [](std::string& s) {
        std::uint64_t v = 0;
        return ParseWhole(s, v) ? std::string() : "expected a whole number from 0 to 18446744073709551615, not " + s;
    },
    "0 to 2^64-1");

inline const CLI::Validator kSeconds(
    [](std::string& s) {
        double v = 0;
        return ParseWhole(s, v) && std::isfinite(v) && v > 0 ? std::string()
                                                             : "expected a finite number of seconds above 0, not " + s;
    },
    "SECONDS > 0");

inline const CLI::Validator kCount(
    [](std::string& s) {
        int v = 0;
        return ParseWhole(s, v) && v >= 0 ? std::string() : "expected a whole number of 0 or more, not " + s;
    },
    "N >= 0");

// Trucks and levels are numbered from 1, as the profile's lists and the level list show them.
inline const CLI::Validator kNumber(
    [](std::string& s) {
        int v = 0;
        return ParseWhole(s, v) && v >= 1 ? std::string() : "expected a whole number of 1 or more, not " + s;
    },
    "N >= 1");

}  // namespace kh::app
