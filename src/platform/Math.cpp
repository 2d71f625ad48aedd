/*
 * Builds rotations from angles or directions, blends and compares them, and reads Euler angles
 * back. Euler multiplies single-axis turns with the first one applied rightmost, and the
 * eulerAngle getters undo that order. Quaternions q and -q are the same rotation, which Slerp and
 * Angle both allow for.
 */
#include "platform/Math.h"

#include <bit>
#include <cstdint>

namespace kh {

namespace {

// AngleAxis about one of the unit axes, whose normalising would leave it as it is. A turn of
// +0 (the designers' usual "none") is what sin and cos give for it, 0 and 1, without calling them.
Quaternion UnitAxisTurn(float deg, const Vector3& n) {
    // A float compare would also accept -0, whose sine is -0; testing the bits sends it down the
    // full path and keeps that sign.
    if (std::bit_cast<std::uint32_t>(deg) == 0) return {n.x * 0.0f, n.y * 0.0f, n.z * 0.0f, 1.0f};
    const float half = deg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

float WrapDegrees(float rad) {
    const float deg = rad * Mathf::Rad2Deg;
    // -90 becomes 270, while a tiny negative angle rounds to 360 itself.
    return deg < 0 ? deg + 360.0f : deg;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return UnitAxisTurn(yDeg, Vector3::up()) * UnitAxisTurn(xDeg, Vector3::right()) *
           UnitAxisTurn(zDeg, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    float half = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // With `forward` along `up` the first cross product vanishes, so the world's forward stands
    // in: f = (0, 1, 0) gives r = (-1, 0, 0).
    if (r.sqrMagnitude() < 1e-12f) r = Vector3::Cross(Vector3::forward(), f).normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The trace is 4w² - 1, so a positive one means |w| is above 0.5 and dividing by s, four times
    // w, is well conditioned. Otherwise the largest diagonal entry picks the component to divide
    // by. A half turn about y has diagonal -1, 1, -1, takes the m11 branch with s = 4 and gives y
    // = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    Quaternion c = b;
    // Negating b keeps its rotation but makes the blend take the shorter arc.
    if (d < 0) {
        d = -d;
        c = {-b.x, -b.y, -b.z, -b.w};
    }
    // Near d = 1 sin(theta) approaches zero and the weights below would divide by it, so close
    // rotations are blended linearly and normalized.
    if (d > 0.9995f) {
        return Quaternion{a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t, a.z + (c.z - a.z) * t, a.w + (c.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + c.x * sb, a.y * sa + c.y * sb, a.z * sa + c.z * sb, a.w * sa + c.w * sb};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // Rounding can push d just above 1, where acos gives NaN. The dot product is the cosine of
    // half the angle, hence the doubling.
    return 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::Rad2Deg;
}

// Inverse of Euler(): yaw about y, pitch about x, roll about z.
float Quaternion::eulerAngleX() const {
    // The clamp keeps rounding from taking asin out of its domain. Since asin spans -90 to 90,
    // Euler(120, 0, 0) reads back as pitch 60 with yaw and roll 180.
    const float sinPitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    return WrapDegrees(std::asin(sinPitch));
}

float Quaternion::eulerAngleY() const {
    return WrapDegrees(std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)));
}

float Quaternion::eulerAngleZ() const {
    return WrapDegrees(std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)));
}

Vector3 Quaternion::eulerAngles() const { return {eulerAngleX(), eulerAngleY(), eulerAngleZ()}; }

namespace Mathf {
float DeltaAngle(float current, float target) {
    // fmod keeps the sign and stays within 360 either way, so one correction is enough: from 350
    // to 10 gives -340, then 20.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace Mathf

}  // namespace kh
