#pragma once
// Our own 5x7 bitmap font for the window: capitals, digits and common punctuation; small
// letters draw as capitals, unknown characters as a box.
#include <cstdint>

namespace kh::app {

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

// The glyph's rows, top first; bit 4 is the leftmost column.
const std::uint8_t* Glyph(char c);

}  // namespace kh::app
