#include <gtest/gtest.h>

#include <random>

#include "platform/Math.h"
#include "platform/physics/Lanes.h"

namespace kh {
namespace {

using lanes::Load;
using lanes::ToVector;

// All four lanes: Bullet leaves the fourth at +0, and so must the lanes.
bool Same(const btVector3& a, const btVector3& b) { return SameBits(a.m_floats, b.m_floats); }

bool Same(const btTransform& a, const btTransform& b) {
    return Same(a.getBasis()[0], b.getBasis()[0]) && Same(a.getBasis()[1], b.getBasis()[1]) &&
           Same(a.getBasis()[2], b.getBasis()[2]) && Same(a.getOrigin(), b.getOrigin());
}

// Random parts with the awkward ones mixed in: signed zeros, tiny and huge values, and parts that
// cancel, where a sum taken in another order rounds differently.
struct Parts {
    std::mt19937 rng{20260612};
    float Next() {
        static constexpr float kOdd[] = {0.0f, -0.0f, 1e-38f, -3e-39f, 1e30f, -7e29f, 1.0f, -1.0f, 0.1f, 16777217.0f};
        const unsigned pick = rng() % 16;
        if (pick < std::size(kOdd)) return kOdd[pick];
        return std::uniform_real_distribution<float>(-100.0f, 100.0f)(rng);
    }
    btVector3 Vector() {
        const float x = Next(), y = Next(), z = Next();
        return {x, y, z};
    }
    btTransform Pose() {
        // Half of them true rotations (as bodies have), half any basis at all.
        btTransform t;
        if (rng() % 2 == 0) {
            btQuaternion q(Next(), Next(), Next(), Next());
            if (q.length2() < 1e-6f) q = btQuaternion::getIdentity();
            t.setRotation(q.normalized());
        } else {
            t.setBasis(btMatrix3x3(Next(), Next(), Next(), Next(), Next(), Next(), Next(), Next(), Next()));
        }
        t.setOrigin(Vector());
        return t;
    }
};

TEST(PhysicsLanes, MatchBulletBitForBit) {
    Parts parts;
    for (int i = 0; i < 20000; ++i) {
        SCOPED_TRACE(i);
        const btTransform T = parts.Pose(), R = parts.Pose();
        const btVector3 p = parts.Vector(), q = parts.Vector();
        const lanes::Frame frame(T);
        ASSERT_TRUE(Same(frame.Compose(R), T * R));
        ASSERT_TRUE(Same(ToVector(frame.Place(Load(p))), T(p)));
        ASSERT_TRUE(Same(ToVector(frame.Turn(Load(p))), T.getBasis() * p));
        ASSERT_TRUE(Same(ToVector(lanes::Cross(Load(p), Load(q))), p.cross(q)));
        const float dot = lanes::Dot(Load(p), Load(q)), bullet = p.dot(q);
        ASSERT_TRUE(SameBits(dot, bullet));
    }
}

}  // namespace
}  // namespace kh
