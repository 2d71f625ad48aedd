/*
 * Drives the garage's orbit camera with made-up swipes, keys and scrolling, one frame at a time,
 * and checks the angles, speed and distance it ends up with. Input is set first and takes effect
 * in the next Frame call. CameraRig builds a small scene of a focus object, the camera and, on
 * request, a wall between them.
 */
#include <gtest/gtest.h>

#include "garage/OrbitCameraMenu.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"

namespace kh::test {
namespace {

struct CameraRig {
    Engine engine;
    OrbitCameraMenu* cam = nullptr;
    GameObject* focus = nullptr;
    explicit CameraRig(bool withTarget = true, bool wall = false) {
        engine.SetPhysics(std::make_unique<PhysicsWorld>());
        engine.Build([&] {
            // Between the target and where the camera starts (1.5 behind it): its near face at 0.9.
            if (wall) {
                auto& w = GameObject::Create("Wall");
                // Centred 1.0 behind the focus and 0.2 deep, the box spans 0.9 to 1.1.
                w.transform().localPosition = {0, 0, -1.0f};
                w.AddComponent<BoxCollider>().size = {2, 2, 0.2f};
            }
            focus = &GameObject::Create("Focus");
            auto& o = GameObject::Create("Camera");
            cam = &o.AddComponent<OrbitCameraMenu>();
            if (withTarget) cam->target = focus;
            cam->transform().localPosition = {0, 0, -1.5f};
        });
    }
    InputState& in() { return engine.input(); }
    // The frame length matters: the swipe slowdown expected below is stated for 30 frames per
    // second.
    void Frame() { engine.Step(1.0 / 30); }
};

TEST(OrbitCameraMenu, WithoutATargetLogsEveryFrameAndStaysPut) {
    CameraRig rig(false);
    LogCapture log;
    const Vector3 at = rig.cam->transform().position();
    rig.in().Swipe(50, 50);
    for (int i = 0; i < 3; ++i) rig.Frame();
    int lines = 0;
    for (const auto& l : log.Lines()) lines += l == "Orbit Camera - No Target Set";
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(rig.cam->transform().position(), at);
}

TEST(OrbitCameraMenu, PitchStaysInItsLimitsYawDoesNotAndOnlyHorizontalSwipesUseSpeed) {
    CameraRig rig;
    rig.cam->speed = 3;
    rig.in().Swipe(10, 0);
    rig.Frame();
    // Swipe 10 times speed 3 times 0.02 gives 0.6 degrees.
    EXPECT_FLOAT_EQ(rig.cam->yaw(), 3 * 10 * 0.02f);
    rig.in().Lift();
    rig.Frame();
    // A fresh rig has no swipe velocity left over from the sideways swipe, so the pitch can be
    // compared exactly.
    CameraRig up;
    up.cam->speed = 3;
    up.in().Swipe(0, 10);
    up.Frame();
    // The vertical part is inverted and leaves speed out: -0.2 degrees, where speed 3 would have
    // made it -0.6.
    EXPECT_FLOAT_EQ(up.cam->pitch(), -10 * 0.02f);
    // Far swipes: pitch clamps at both ends, yaw keeps growing.
    for (int i = 0; i < 200; ++i) {
        // One such swipe is worth 400 * 3 * 0.02 = 24 degrees of yaw, so 200 frames go far beyond
        // two full turns.
        up.in().Swipe(400, -400);
        up.Frame();
    }
    EXPECT_FLOAT_EQ(up.cam->pitch(), 80);
    EXPECT_GT(up.cam->yaw(), 720);
    for (int i = 0; i < 200; ++i) {
        up.in().Swipe(0, 400);
        up.Frame();
    }
    EXPECT_FLOAT_EQ(up.cam->pitch(), -20);
    // The camera sits on the orbit at `distance`.
    EXPECT_NEAR(Vector3::Distance(up.cam->transform().position(), up.focus->transform().position()), up.cam->distance, 1e-4f);
}

TEST(OrbitCameraMenu, AtThirtyFramesASwipeVelocityLosesAFifteenthEachFrame) {
    CameraRig rig;
    rig.in().Swipe(30, 0);
    rig.Frame();
    rig.in().Lift();
    const float v0 = rig.cam->swipeVelocityX();
    // The loss already applies in the frame of the swipe: 30 * 0.02 = 0.6 becomes 0.56. With the
    // finger lifted, the next frame only slows it further, to about 0.523.
    ASSERT_FLOAT_EQ(v0, 0.6f * (1 - 1.0f / 15));
    rig.Frame();
    EXPECT_NEAR(rig.cam->swipeVelocityX(), v0 * 14 / 15, 1e-6f);
}

TEST(OrbitCameraMenu, ClampAngleFoldsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // At most one full turn is added or taken off. -730 becomes -370, still out of range, and ends
    // at the lower limit of -20, whereas -370 becomes -10 and stays.
    for (const Case c : {Case{-370, -10}, Case{370, 10}, Case{-730, -20}, Case{100, 80}, Case{45, 45}})
        EXPECT_FLOAT_EQ(OrbitCameraMenu::ClampAngle(c.angle, -20, 80), c.expected) << c.angle;
}

TEST(OrbitCameraMenu, LeftShiftRunsFastAndItsReleaseStopsUnlessTheToggleIsOn) {
    CameraRig rig;
    rig.in().Press(KeyCode::LeftShift);
    rig.Frame();
    EXPECT_TRUE(rig.cam->autoRotateOn);
    EXPECT_FLOAT_EQ(rig.cam->autoRotateSpeed, 5);
    rig.in().Release(KeyCode::LeftShift);
    rig.Frame();
    EXPECT_FALSE(rig.cam->autoRotateOn);
    EXPECT_FLOAT_EQ(rig.cam->autoRotateSpeed, 1);

    // With the toggle on, releasing shift brings the speed back to 1 but leaves the rotation
    // running.
    rig.in().Tap(KeyCode::R);  // the toggle on
    rig.Frame();
    ASSERT_TRUE(rig.cam->autoRotateOn);
    rig.in().Press(KeyCode::LeftShift);
    rig.Frame();
    rig.in().Release(KeyCode::LeftShift);
    rig.Frame();
    EXPECT_TRUE(rig.cam->autoRotateOn);
    EXPECT_FLOAT_EQ(rig.cam->autoRotateSpeed, 1);
}

TEST(OrbitCameraMenu, ScrollZoomsWithinLimitsAndACollisionHitShortensTheDistance) {
    CameraRig rig;
    rig.in().Scroll(0.06f);
    rig.Frame();
    // From 1.5, a scroll of 0.06 takes off 0.06 * 5 = 0.3. The next one would take off 1.0 and
    // stops at the lower limit of 1; scrolling back by 10 stops at 3.
    EXPECT_FLOAT_EQ(rig.cam->distance, 1.2f);
    rig.in().Scroll(0.2f);
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.cam->distance, 1.0f);
    rig.in().Scroll(-10);
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.cam->distance, 3.0f);

    CameraRig walled(true, true);
    walled.cam->collision = true;
    walled.Frame();
    // The distance to the hit, 0.9, is taken off the 1.5, which leaves the camera 0.6 from the
    // focus and in front of the wall.
    EXPECT_NEAR(walled.cam->distance, 1.5f - 0.9f, 1e-3f);
    EXPECT_NEAR(walled.cam->transform().position().z, -0.6f, 1e-3f);
}

}  // namespace
}  // namespace kh::test
