#pragma once
// Bullet's float math as its scalar build does it, four lanes at once: each lane does the same
// operations in the same order, so the results are Bullet's bit for bit, for far fewer
// instructions. A result's fourth lane is +0, as Bullet's own vectors leave it. The riders use
// it: each step every rider's pose and velocity follow from its vehicle's.
#include <cstring>

#include "platform/physics/BulletInclude.h"

namespace kh::lanes {

using F4 = float __attribute__((vector_size(16)));

inline F4 Load(const btVector3& v) {
    F4 f;
    std::memcpy(&f, v.m_floats, sizeof f);
    return f;
}

inline btVector3 ToVector(F4 f) {
    const F4 kept = __builtin_shufflevector(f, F4{}, 0, 1, 2, 4);
    btVector3 v;
    std::memcpy(v.m_floats, &kept, sizeof kept);
    return v;
}

template <int i>
F4 Splat(F4 f) {
    return __builtin_shufflevector(f, f, i, i, i, i);
}

// a.cross(b)
inline F4 Cross(F4 a, F4 b) {
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}

// a.dot(b)
inline float Dot(F4 a, F4 b) {
    const F4 p = a * b;
    return p[0] + p[1] + p[2];
}

// A pose read once for many points and poses in its frame: its basis by rows and by columns.
struct Frame {
    explicit Frame(const btTransform& T) {
        const btMatrix3x3& m = T.getBasis();
        const btMatrix3x3 t = m.transpose();
        for (int i = 0; i < 3; ++i) {
            row[i] = Load(m[i]);
            column[i] = Load(t[i]);
        }
        origin = Load(T.getOrigin());
    }
    // basis * v: lane i is row i dotted with v.
    F4 Turn(F4 v) const { return column[0] * Splat<0>(v) + column[1] * Splat<1>(v) + column[2] * Splat<2>(v); }
    // T(p)
    F4 Place(F4 p) const { return Turn(p) + origin; }
    // T * R: row i of the basis is R's rows weighted by row i's parts.
    btTransform Compose(const btTransform& R) const {
        const btMatrix3x3& r = R.getBasis();
        const F4 r0 = Load(r[0]), r1 = Load(r[1]), r2 = Load(r[2]);
        btMatrix3x3 basis;
        for (int i = 0; i < 3; ++i)
            basis[i] = ToVector(r0 * Splat<0>(row[i]) + r1 * Splat<1>(row[i]) + r2 * Splat<2>(row[i]));
        return btTransform(basis, ToVector(Place(Load(R.getOrigin()))));
    }

    F4 row[3], column[3], origin;
};

}  // namespace kh::lanes
