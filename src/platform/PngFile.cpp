/*
 * Encodes the image in memory, then writes it to disk in one go. WritePng puts a filter byte
 * before each row, deflates the rows and wraps the result in chunks, whose order matters: IHDR
 * first, IEND last.
 */
#include "platform/PngFile.h"

#include <fstream>
#include <zlib.h>

namespace kh {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // PNG stores numbers with the high byte first: 258 becomes 0, 0, 1, 2.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and data but not the length, so the start is taken after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // A 2 by 2 image must bring exactly 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != row * static_cast<std::size_t>(height)) return false;
    std::vector<std::uint8_t> raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const auto* from = rgb.data() + row * static_cast<std::size_t>(y);
        raw.insert(raw.end(), from, from + row);
    }
    // compressBound gives the worst case, so the buffer suffices; compress2 then sets packedSize
    // to the real size, and without the resize IDAT would carry leftover bytes.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    packed.resize(packedSize);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    Chunk(out, "IHDR", header);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream in a failed state, so it returns false here too.
    return static_cast<bool>(f);
}

}  // namespace kh
