/*
 * Finds a ramp's lip, then steps a point from it under gravity, 0.01 s at a time, until it meets
 * the ground or about 5 s have passed.
 */
#include "content/Jump.h"

#include <cmath>

namespace kh::content {

Vector3 RampLip(const RampDesign& r) {
    const float h = r.heading * Mathf::Deg2Rad, a = r.angle * Mathf::Deg2Rad;
    // At heading 0 and angle 30, a 10 m long ramp has its lip 8.7 m along z and 5 m up.
    return r.position + Vector3{std::sin(h) * std::cos(a), std::sin(a), std::cos(h) * std::cos(a)} * r.size.z;
}

JumpPath JumpOf(const RampDesign& ramp, const LevelDesign& level, const TerrainDesign& terrain) {
    constexpr float kStep = 0.01f, kLongest = 5;
    const float h = ramp.heading * Mathf::Deg2Rad, a = ramp.angle * Mathf::Deg2Rad;
    JumpPath j;
    j.lip = RampLip(ramp);
    j.direction = {std::sin(h), 0, std::cos(h)};
    const float speed = ramp.speedKmh / 3.6f;
    Vector3 p = j.lip, v = Vector3{j.direction.x * std::cos(a), std::sin(a), j.direction.z * std::cos(a)} * speed;
    const auto ground = [&](const Vector3& q) {
        float y = 0;
        return level.road.SurfaceAt(q.x, q.z, y) ? y : terrain.HeightAt(q.x, q.z);
    };
    int steps = 0;
    while (!j.lands && steps < static_cast<int>(kLongest / kStep)) {
        p = p + v * kStep;
        v.y -= 9.81f * kStep;
        ++steps;
        j.lands = p.y <= ground(p);
    }
    // If the point never came down, landing is merely its last position, so lands must be read
    // first.
    j.seconds = static_cast<float>(steps) * kStep;
    j.landing = p;
    return j;
}

}  // namespace kh::content
