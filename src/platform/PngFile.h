#pragma once
// Screenshots as PNG: 8-bit RGB, rows unfiltered, deflated with zlib.
#include <cstdint>
#include <string>
#include <vector>

namespace kh {

// `rgb` holds width*height*3 bytes, top row first. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace kh
