#include <gtest/gtest.h>

#include "content/MenuScene.h"
#include "garage/GarageRig.h"
#include "garage/OrbitCameraMenu.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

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

// Both swipe velocities fall off linearly: at 30 frames a second and smoothTime 2 by a fifteenth
// each frame; a factor of 1 or more (smoothTime 60) stops them at once.
TEST(OrbitCameraMenu, SwipeVelocitiesDieAwayByFrameTimeTimesSmoothTime) {
    struct Case {
        float smoothTime, keptPerFrame;
    };
    for (const Case c : {Case{2, 14.0f / 15}, Case{60, 0}}) {
        CameraRig rig;
        rig.cam->smoothTime = c.smoothTime;
        rig.in().Swipe(30, 20);
        rig.Frame();
        rig.in().Lift();
        const float vx = rig.cam->swipeVelocityX(), vy = rig.cam->swipeVelocityY();
        EXPECT_FLOAT_EQ(vx, 0.6f * c.keptPerFrame) << c.smoothTime;
        EXPECT_FLOAT_EQ(vy, 0.4f * c.keptPerFrame) << c.smoothTime;
        rig.Frame();
        EXPECT_NEAR(rig.cam->swipeVelocityX(), vx * c.keptPerFrame, 1e-6f) << c.smoothTime;
        EXPECT_NEAR(rig.cam->swipeVelocityY(), vy * c.keptPerFrame, 1e-6f) << c.smoothTime;
    }
}

// Self-rotation adds autoRotateSpeed × frame time to the yaw velocity each frame, so against the
// damping it settles at autoRotateSpeed / smoothTime degrees a frame; reversed, the other way.
TEST(OrbitCameraMenu, SelfRotationSettlesAtSpeedOverSmoothTimeAndReverseTurnsTheOtherWay) {
    struct Case {
        bool reverse;
        float degreesPerFrame;
    };
    for (const Case c : {Case{false, 1.5f}, Case{true, -1.5f}}) {
        CameraRig rig;
        rig.cam->autoRotateOn = true;
        rig.cam->autoRotateSpeed = 3;
        rig.cam->autoRotateReverse = c.reverse;
        for (int i = 0; i < 300; ++i) rig.Frame();
        const float before = rig.cam->yaw();
        rig.Frame();
        EXPECT_NEAR(rig.cam->yaw() - before, c.degreesPerFrame, 1e-3f) << c.reverse;
    }
}

// The camera starts from the yaw and pitch it was placed with, and a body on it is kept from
// turning.
TEST(OrbitCameraMenu, StartsFromItsPlacedTurnAndFreezesTheRotationOfItsBody) {
    CameraRig rig;
    auto& body = rig.cam->gameObject().AddComponent<Rigidbody>();
    body.SetKinematic(true);
    rig.cam->transform().SetRotation(Quaternion::Euler(30, 70, 0));
    rig.Frame();
    EXPECT_NEAR(rig.cam->pitch(), 30, 1e-3f);
    EXPECT_NEAR(rig.cam->yaw(), 70, 1e-3f);
    const Vector3 f = rig.cam->transform().forward();
    EXPECT_NEAR(std::asin(-f.y) * Mathf::Rad2Deg, 30, 1e-3f);
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 70, 1e-3f);
    EXPECT_EQ(body.constraints & RigidbodyConstraints::FreezeRotation, RigidbodyConstraints::FreezeRotation);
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

    rig.in().Tap(KeyCode::R);  // the toggle on
    rig.Frame();
    ASSERT_TRUE(rig.cam->autoRotateOn);
    rig.in().Press(KeyCode::LeftShift);
    rig.Frame();
    rig.in().Release(KeyCode::LeftShift);
    rig.Frame();
    EXPECT_TRUE(rig.cam->autoRotateOn);
    EXPECT_FLOAT_EQ(rig.cam->autoRotateSpeed, 1);
    // Off again, when the key comes up.
    rig.in().Press(KeyCode::R);
    rig.Frame();
    EXPECT_TRUE(rig.cam->autoRotateOn);
    rig.in().Release(KeyCode::R);
    rig.Frame();
    EXPECT_FALSE(rig.cam->autoRotateOn);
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

// The showroom camera of the garage turns by itself as designed (at 4); Left Shift held turns
// it fast, and its release goes back to the designed rate, still turning.
TEST(OrbitCameraMenu, TheShowroomCameraReturnsToItsDesignedSelfRotationAfterAFastTurn) {
    GarageRig rig;
    auto& cam = Checked(Checked(GameObject::Find("ShowroomCamera")).GetComponent<OrbitCameraMenu>());
    ASSERT_TRUE(cam.autoRotateOn);
    ASSERT_FLOAT_EQ(cam.autoRotateSpeed, 4);
    rig.engine.input().Press(KeyCode::LeftShift);
    rig.engine.Step(0.02);
    EXPECT_FLOAT_EQ(cam.autoRotateSpeed, 5);
    rig.engine.input().Release(KeyCode::LeftShift);
    rig.engine.Step(0.02);
    EXPECT_TRUE(cam.autoRotateOn);
    EXPECT_FLOAT_EQ(cam.autoRotateSpeed, 4);
    const float yaw = cam.yaw();
    rig.Run(0.5);
    EXPECT_GT(cam.yaw(), yaw + 0.5f);
}

// The showroom camera zooms in and out as far as the garage's design lets it, no further.
TEST(OrbitCameraMenu, TheShowroomCameraZoomsBetweenTheDesignedDistances) {
    GarageRig rig;
    const auto design = content::LoadMenuDesign().garage.camera;
    ASSERT_LT(design.distanceMin, design.distanceMax);
    auto& cam = Checked(Checked(GameObject::Find("ShowroomCamera")).GetComponent<OrbitCameraMenu>());
    rig.engine.input().Scroll(100);
    rig.engine.Step(0.02);
    EXPECT_FLOAT_EQ(cam.distance, design.distanceMin);
    rig.engine.input().Scroll(-100);
    rig.engine.Step(0.02);
    EXPECT_FLOAT_EQ(cam.distance, design.distanceMax);
}

}  // namespace
}  // namespace kh::test
