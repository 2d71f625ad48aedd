#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/TriggerConcaveAlgorithm.h"

namespace kh {
namespace {

// Bullet's own verdict: the deepest of the points its full narrowphase finds between the two
// (every triangle under the convex shape's bounds, EPA for the sunk ones), or +inf for none.
struct Deepest : btCollisionWorld::ContactResultCallback {
    btScalar distance = SIMD_INFINITY;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        distance = std::min(distance, cp.getDistance());
        return 0;
    }
};

// A trigger's touch against a height field and a mesh of rolling ground agrees with Bullet's
// full narrowphase for boxes and spheres in any pose: it touches exactly where Bullet would
// report a touching point (as the physics layer counts one, within a millimetre), but for poses
// within a few millimetres of touching, where the two searches may round either way.
TEST(TriggerConcave, TouchesWhereBulletsFullNarrowphaseWouldReportAContact) {
    constexpr int kSide = 9;
    constexpr float kSpacing = 4;
    std::vector<float> heights(static_cast<std::size_t>(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            heights[static_cast<std::size_t>(r * kSide + c)] =
                3 * std::sin(0.7f * static_cast<float>(c)) * std::cos(0.5f * static_cast<float>(r));
    HeightGridShape field(kSide, kSide, heights.data(), -2.0f, 4.0f, 1, false);  // centred on 1
    field.setLocalScaling(btVector3(kSpacing, 1, kSpacing));
    // The same ground as a mesh, in the field's own frame (centred on its bounds).
    btTriangleMesh triangles;
    const float half = (kSide - 1) * kSpacing / 2;
    auto vertex = [&](int c, int r) {
        return btVector3(static_cast<float>(c) * kSpacing - half, heights[static_cast<std::size_t>(r * kSide + c)] - 1,
                         static_cast<float>(r) * kSpacing - half);
    };
    for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
            triangles.addTriangle(vertex(c, r), vertex(c + 1, r), vertex(c, r + 1));
            triangles.addTriangle(vertex(c + 1, r), vertex(c + 1, r + 1), vertex(c, r + 1));
        }
    btBvhTriangleMeshShape mesh(&triangles, true);
    btBoxShape box(btVector3(4, 1.5f, 5));  // a traffic car's stopper
    btSphereShape sphere(1);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btCollisionObject ground, probe;

    std::mt19937 random(26);
    std::uniform_real_distribution<float> across(-half, half), up(-4, 5), turn(-3.2f, 3.2f);
    for (const btConcaveShape* concave :
         {static_cast<const btConcaveShape*>(&field), static_cast<const btConcaveShape*>(&mesh)}) {
        for (const btConvexShape* convex :
             {static_cast<const btConvexShape*>(&box), static_cast<const btConvexShape*>(&sphere)}) {
            SCOPED_TRACE(testing::Message() << concave->getName() << " against " << convex->getName());
            ground.setCollisionShape(const_cast<btConcaveShape*>(concave));  // Bullet's objects hold mutable shapes
            ground.setWorldTransform(btTransform(btQuaternion(0.1f, 0, 0), btVector3(3, 1, -2)));
            probe.setCollisionShape(const_cast<btConvexShape*>(convex));
            world.addCollisionObject(&ground);
            world.addCollisionObject(&probe);
            int touching = 0, apart = 0;
            for (int i = 0; i < 400; ++i) {
                const btTransform pose(btQuaternion(turn(random), turn(random) / 8, turn(random) / 8),
                                       btVector3(across(random) + 3, up(random), across(random) - 2));
                probe.setWorldTransform(pose);
                Deepest bullet;
                world.contactPairTest(&ground, &probe, bullet);
                TriggerConcaveAlgorithm::Touch touch;
                const bool ours = TriggerConcaveAlgorithm::Touches(*convex, ground.getWorldTransform().inverse() * pose,
                                                                   *concave, touch);
                if (std::abs(bullet.distance) < 0.005f) continue;
                const bool theirs = bullet.distance <= 0.001f;
                EXPECT_EQ(ours, theirs) << "pose " << i << ": Bullet's deepest point " << bullet.distance;
                if (ours) {
                    EXPECT_LE(touch.distance, 0);
                }
                (theirs ? touching : apart)++;
            }
            // Both answers come up often, so neither is simply always given.
            EXPECT_GT(touching, 60);
            EXPECT_GT(apart, 60);
            world.removeCollisionObject(&probe);
            world.removeCollisionObject(&ground);
        }
    }
}

}  // namespace
}  // namespace kh
