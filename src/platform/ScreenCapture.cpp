#include "platform/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fmt/core.h>
#include <vector>

#include "platform/Application.h"
#include "platform/FileIO.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TopDownMap.h"

namespace kh {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

Rgb Colour(MapKind k) {
    switch (k) {
        case MapKind::Land: return {96, 140, 64};
        case MapKind::Road: return {150, 120, 80};
        case MapKind::Water: return {40, 90, 200};
        case MapKind::Rock: return {120, 120, 120};
        case MapKind::Track: return {40, 30, 25};
        case MapKind::Vehicle: return {200, 200, 200};
        case MapKind::Computer: return {240, 150, 20};
        case MapKind::Player: return {220, 40, 40};
        case MapKind::Checkpoint: return {250, 220, 40};
    }
    return {0, 0, 0};
}

std::uint32_t Crc(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xffffffffu) {
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// An RGB PNG whose image data is stored in uncompressed deflate blocks.
std::vector<std::uint8_t> Png(const TopDownMap& map) {
    const int w_ = map.width, h_ = map.height;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(h_) * (w_ * 3 + 1));
    for (int y = 0; y < h_; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w_; ++x) {
            const Rgb c = Colour(map.at(x, y));
            raw.insert(raw.end(), c.begin(), c.end());
        }
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n)), z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n)), z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    Be32(z, (b << 16) | a);
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w_));
    Be32(ihdr, static_cast<std::uint32_t>(h_));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

}  // namespace

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    superSize = std::max(1, superSize);
    const int w = std::max(1, Screen::width() / kScreenDivisor) * superSize;
    const int h = std::max(1, Screen::height() / kScreenDivisor) * superSize;
    Vector3 centre{};
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) centre = cam->transform().position();
    const TopDownMap map = TopDownMap::Draw(w, h, centre, kMetresAcross / static_cast<float>(w));
    try {
        const auto png = Png(map);
        WriteFileAtomic(path, png);
        return true;
    } catch (const std::exception& e) {
        Log::Write(fmt::format("Screenshot not written to {}: {}", path, e.what()));
        return false;
    }
}

}  // namespace kh
