#include "content/Terrain.h"

#include "platform/physics/Colliders.h"

#include <algorithm>
#include <cmath>

namespace kh::content {

namespace {

// Distance on the ground from p to the crest of a hill (a point, or a line for a ridge).
float CrestDistance(const HillDesign& h, float x, float z) {
    const float dx = h.to.x - h.at.x, dz = h.to.z - h.at.z, len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((x - h.at.x) * dx + (z - h.at.z) * dz) / len2, 0.0f, 1.0f) : 0;
    const float ex = h.at.x + dx * t - x, ez = h.at.z + dz * t - z;
    return std::sqrt(ex * ex + ez * ez);
}

// Of a hill's height, what stands `t` of the way from its crest (0) to its foot (1).
float Fall(const HillDesign& h, float t) {
    if (!h.even) return 0.5f + 0.5f * std::cos(Mathf::PI * t);  // level at the crest and at its foot
    // One grade between rounded ends, each a tenth of the way.
    constexpr float e = 0.1f, k = 1 / (1 - e);
    const float gone = t < e ? k * t * t / (2 * e) : t > 1 - e ? 1 - k * (1 - t) * (1 - t) / (2 * e) : k * (t - e / 2);
    return 1 - gone;
}

}  // namespace

void TerrainDesign::Raise() {
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    std::vector<float> h(count, 0.0f), range(count, 0.0f);
    for (const HillDesign& hill : hills) {
        // Only the samples within reach of its crest: a hill touches a small part of the map.
        const float x0 = std::min(hill.at.x, hill.to.x) - hill.radius, x1 = std::max(hill.at.x, hill.to.x) + hill.radius;
        const float z0 = std::min(hill.at.z, hill.to.z) - hill.radius, z1 = std::max(hill.at.z, hill.to.z) + hill.radius;
        const int c0 = std::max(0, static_cast<int>(std::floor((x0 - origin.x) / spacing)));
        const int c1 = std::min(columns - 1, static_cast<int>(std::ceil((x1 - origin.x) / spacing)));
        const int r0 = std::max(0, static_cast<int>(std::floor((z0 - origin.z) / spacing)));
        const int r1 = std::min(rows - 1, static_cast<int>(std::ceil((z1 - origin.z) / spacing)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const float d = CrestDistance(hill, origin.x + static_cast<float>(c) * spacing,
                                              origin.z + static_cast<float>(r) * spacing);
                if (d >= hill.radius) continue;
                const float rise = hill.height * Fall(hill, d / hill.radius);
                const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
                if (hill.adds)
                    h[i] += rise;
                else
                    range[i] = std::max(range[i], rise);
            }
    }
    for (std::size_t i = 0; i < count; ++i) h[i] += range[i];
    heights = std::make_shared<const std::vector<float>>(std::move(h));
}

float TerrainDesign::HeightAt(float x, float z) const {
    if (!heights) return 0;
    return SampleHeightGrid(*heights, columns, rows, (x - origin.x) / spacing, (z - origin.z) / spacing);
}

float TerrainDesign::SlopeAt(float x, float z) const {
    constexpr float d = 0.05f;  // within one triangle but for the rare point on an edge
    const float gx = (HeightAt(x + d, z) - HeightAt(x - d, z)) / (2 * d);
    const float gz = (HeightAt(x, z + d) - HeightAt(x, z - d)) / (2 * d);
    return std::sqrt(gx * gx + gz * gz);
}

}  // namespace kh::content
