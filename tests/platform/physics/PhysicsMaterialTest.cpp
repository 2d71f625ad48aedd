/*
 * Checks how the materials of two touching colliders combine: friction by whether a box slides
 * down a ramp, bounciness by how high a ball rebounds. Each case sets both materials, runs the
 * scene with Steps and measures distance or height. Cases stand 10 apart along x because earlier
 * ones stay in the scene.
 */
#include <cmath>

#include "PhysicsTestKit.h"

namespace kh {
namespace {

using test::BodyOf;
using test::PhysicsScene;

class PhysicsMaterials : public PhysicsScene {};

// A box on a 20° ramp holds when the combined friction (geometric mean) is above tan 20° = 0.364.
TEST_F(PhysicsMaterials, FrictionOfBothSidesDecidesWhetherABoxHoldsOnARamp) {
    // The means are 0.6, 0.245, 0.245, 0.316 and 0.424. The last pair multiplies to only 0.18,
    // which would slide.
    const struct {
        float box, ramp;
        bool slides;
    } cases[] = {{0.6f, 0.6f, false}, {0.1f, 0.6f, true}, {0.6f, 0.1f, true}, {0.5f, 0.2f, true},
                 {1.2f, 0.15f, false}};  // a mean, not a product: 0.42 holds
    float x = 0;
    for (const auto& c : cases) {
        x += 10;
        GameObject& ramp = StaticBox("Ramp", {x, 0, 0}, {4, 0.5f, 6});
        ramp.transform().localRotation = Quaternion::Euler(20, 0, 0);
        ramp.GetComponent<BoxCollider>()->material.friction = c.ramp;
        // Half the ramp's thickness, half the box's height and a gap of 0.005, measured along the
        // ramp's own up axis.
        GameObject& box = Box("Box", ramp.transform().TransformPoint({0, 0.25f + 0.25f + 0.005f, 0}), {0.5f, 0.5f, 0.5f}, 10);
        box.transform().localRotation = ramp.transform().localRotation;
        box.GetComponent<BoxCollider>()->material.friction = c.box;
        const Vector3 start = box.transform().position();
        Steps(100);
        const float moved = Vector3::Distance(start, box.transform().position());
        if (c.slides)
            EXPECT_GT(moved, 0.5f) << c.box << " on " << c.ramp;
        else
            EXPECT_LT(moved, 0.02f) << c.box << " on " << c.ramp;
    }
}

// Dropped 2 m onto the ground, a sphere bounces by the larger bounciness of the two.
TEST_F(PhysicsMaterials, TheBouncierSideDecidesTheRebound) {
    const struct {
        float ball, ground;
        bool bounces;
    } cases[] = {{0, 0, false}, {0.8f, 0, true}, {0, 0.8f, true}};
    float x = 0;
    for (const auto& c : cases) {
        x += 10;
        GameObject& ground = StaticBox("Floor", {x, -0.5f, 0}, {4, 1, 4});
        ground.GetComponent<BoxCollider>()->material.bounciness = c.ground;
        GameObject& ball = GameObject::Create("Ball");
        ball.transform().localPosition = {x, 2.5f, 0};
        auto& sphere = ball.AddComponent<SphereCollider>();
        sphere.radius = 0.5f;
        sphere.material.bounciness = c.ball;
        ball.AddComponent<Rigidbody>();
        // Falling 2 m takes 0.64 s and this is 0.8 s, so the drop itself is not counted as height.
        Steps(40);  // past the first impact
        float highest = 0;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            highest = std::max(highest, ball.transform().position().y - 0.5f);
        }
        // A bounciness of 0.8 returns 0.64 of the height, about 1.28 m. Averaging with 0 would
        // give only 0.32.
        if (c.bounces)
            EXPECT_GT(highest, 0.6f) << c.ball << " on " << c.ground;
        else
            EXPECT_LT(highest, 0.05f) << c.ball << " on " << c.ground;
    }
}

}  // namespace
}  // namespace kh
