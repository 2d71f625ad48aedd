/*
 * Draws the surroundings of the main camera as a coloured top-down picture and saves it as a PNG.
 * The screen size sets the number of cells, TopDownMap decides what each cell shows, and each cell
 * becomes one pixel.
 */
#include "platform/ScreenCapture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/PngFile.h"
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

}  // namespace

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
    superSize = std::max(1, superSize);
    // At least one cell each way, which also keeps the division by w below valid. A 1920x1080
    // screen with superSize 2 gives 480x270.
    const int w = std::max(1, Screen::width() / kScreenDivisor) * superSize;
    const int h = std::max(1, Screen::height() / kScreenDivisor) * superSize;
    Vector3 centre{};
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) centre = cam->transform().position();
    // The width in metres is fixed, so a larger picture gets finer cells, not a wider view: 480
    // cells are a third of a metre each, and 270 rows then cover 90 m.
    const TopDownMap map = TopDownMap::Draw(w, h, centre, kMetresAcross / static_cast<float>(w));
    std::vector<std::uint8_t> rgb;
    rgb.reserve(map.cells.size() * 3);
    for (MapKind k : map.cells) {
        const Rgb c = Colour(k);
        rgb.insert(rgb.end(), c.begin(), c.end());
    }
    if (WritePng(path, w, h, rgb)) return true;
    Log::Format("Screenshot not written to {}", path);
    return false;
}

}  // namespace kh
