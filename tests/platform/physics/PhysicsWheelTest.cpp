/*
 * Builds wheeled bodies in a physics scene, steps the simulation and checks both what the wheel
 * colliders report and how the body moves. The usual path is ground first, then a truck from the
 * fixture, some steps to let the springs settle, inputs through Drive, and more steps before the
 * results are read. The fixture keeps pointers to the wheels of the newest truck, and Drive acts
 * on those alone. Many expected values follow from the truck's mass, wheel radius, suspension
 * travel and mounts, so a change to one of these moves the bounds in several tests.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include "PhysicsTestKit.h"
#include "platform/physics/WheelCollider.h"

namespace kh {
namespace {

using test::AddContactProbe;
using test::BodyOf;
using test::PhysicsScene;

// Adds a standard truck and its controls to the shared physics scene. A test that builds several
// trucks must save the wheel pointers itself, since each call to Truck replaces them.
class PhysicsWheels : public PhysicsScene {
protected:
    // A 1.5 t box on four wheels; the wheels' rest point puts the body's origin at about 0.85.
    GameObject& Truck(const Vector3& at = {0, 1.2f, 0}) {
        // The caller picks a height a little above the rest point so that the truck drops onto its
        // springs: from 1.2 it sinks about 0.35 to settle near 0.85.
        GameObject& root = GameObject::Create("Truck");
        root.transform().localPosition = at;
        root.AddComponent<BoxCollider>().size = {2, 1, 4};
        root.AddComponent<Rigidbody>().mass = 1500;
        const char* names[] = {"FL", "FR", "RL", "RR"};
        // Front wheels come first and left comes before right. Drive steers by index and some
        // tests treat wheels[0] as the front left, so this order must stay in step with the names.
        const Vector3 mounts[] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = GameObject::Create(names[i], &root.transform());
            w.transform().localPosition = mounts[i];
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = 0.4f;
            wc.suspensionDistance = 0.3f;
            wheels[i] = &wc;
        }
        return root;
    }
    // The values stay on the wheels until the next call, so a test sets them once and then steps.
    // Motor and brake torque are given per wheel and go to all four; steering reaches only the
    // front pair, indices 0 and 1.
    void Drive(float motor, float brake, float steer) {
        for (int i = 0; i < 4; ++i) {
            wheels[i]->motorTorque = motor;
            wheels[i]->brakeTorque = brake;
            wheels[i]->steerAngle = i < 2 ? steer : 0;
        }
    }
    float Speed(GameObject& truck) { return BodyOf(truck).velocity().magnitude(); }
    // Not owned: the pointers belong to the scene's objects and are valid only while that truck
    // exists.
    WheelCollider* wheels[4] = {};
};

TEST_F(PhysicsWheels, TruckSettlesOnItsWheelsWithGroundContacts) {
    GameObject& ground = Ground();
    GameObject& truck = Truck();
    Steps(150);
    // The height adds up from the ground: wheel radius 0.4, half of the 0.3 suspension travel
    // (0.15), and the mount's 0.3 below the origin make 0.85.
    EXPECT_NEAR(truck.transform().position().y, 0.85f, 0.03f) << "springs carry the weight at their target point";
    EXPECT_LT(Speed(truck), 0.02f);
    float load = 0;
    for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.999f);
        EXPECT_EQ(hit.collider, ground.GetComponent<PlaneCollider>());
        const Vector3 mount = w->transform().position();
        EXPECT_NEAR(hit.point.x, mount.x, 5e-3f);
        EXPECT_NEAR(hit.point.z, mount.z, 5e-3f);
        // The pose is the wheel's centre, not its contact point, so on ground at height 0 it lies
        // one radius up, at 0.4.
        Vector3 pos;
        Quaternion rot;
        w->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, 0.4f, 0.02f) << "the wheel mesh stands on the ground";
        load += hit.force;
    }
    // At rest the four contact forces together must equal the weight, about 14715 N, here within
    // 3%. A single wheel's share is not checked.
    EXPECT_NEAR(load, 1500 * 9.81f, 1500 * 9.81f * 0.03f);
}

// A wheel's ray meets a plane and a lone static box by hand, a mesh and another body by
// Bullet's own cast: a truck stands on each, its wheels on that ground's top.
TEST_F(PhysicsWheels, StandsOnEveryKindOfGround) {
    // The plane lies at -1 so that the other three grounds, with their tops at 0, stand clear of
    // it and a wheel over them meets them first.
    const Collider* plane = Ground({0, -1, 0}).GetComponent<PlaneCollider>();
    const Collider* slab = StaticBox("Slab", {20, -0.5f, 0}, {6, 1, 8}).GetComponent<BoxCollider>();
    GameObject& mesh = GameObject::Create("Mesh");
    auto& meshCollider = mesh.AddComponent<MeshCollider>();
    meshCollider.SetMesh({{37, 0, -5}, {43, 0, -5}, {43, 0, 5}, {37, 0, 5}}, {0, 2, 1, 0, 3, 2});
    // The pallet is a body with mass, not a static box. Centred at -0.5 and 1 high, it rests on
    // the plane at -1, and its 20000 kg keeps it steady under a 1500 kg truck.
    const Collider* pallet = Box("Pallet", {60, -0.5f, 0}, {6, 1, 8}, 20000).GetComponent<BoxCollider>();
    struct Case {
        const char* ground;
        float x, top;
        const Collider* collider;
    };
    const Case cases[] = {{"plane", 0, -1, plane},
                          {"static box", 20, 0, slab},
                          {"mesh", 40, 0, &meshCollider},
                          {"another body", 60, 0, pallet}};
    WheelCollider* truckWheels[4][4] = {};
    for (int i = 0; i < 4; ++i) {
        Truck({cases[i].x, cases[i].top + 1.2f, 0});
        // The next call to Truck overwrites the fixture's array, so this truck's wheels are copied
        // out first.
        std::copy(std::begin(wheels), std::end(wheels), truckWheels[i]);
    }
    Steps(150);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].ground);
        for (WheelCollider* w : truckWheels[i]) {
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider, cases[i].collider);
            EXPECT_NEAR(hit.point.y, cases[i].top, 0.01f);
            EXPECT_GT(hit.normal.y, 0.999f);
        }
        EXPECT_NEAR(truckWheels[i][0]->transform().root().position().y, cases[i].top + 0.85f, 0.03f);
    }
}

// A wheel's mount on its body is kept from step to step: a change of its own position,
// rotation, scale or centre moves its ray at the next step.
TEST_F(PhysicsWheels, RayFollowsAWheelMovedOnItsBody) {
    Ground();
    struct Case {
        const char* what;
        void (*move)(WheelCollider&);
    };
    // Each change moves the mount by more than the 0.15 checked below. The position shifts it 0.3
    // in x and the centre 0.4 in z; the quarter turn swings the 0.2 offset from x onto z, about
    // 0.28 in all; the doubled scale takes that offset from 0.2 to 0.4.
    const Case cases[] = {
        {"position", [](WheelCollider& w) { w.transform().localPosition = Vector3{-0.6f, -0.3f, 1.4f}; }},
        {"centre", [](WheelCollider& w) { w.center = {0.2f, 0, 0.4f}; }},
        {"rotation", [](WheelCollider& w) { w.transform().localRotation = Quaternion::Euler({0, 90, 0}); }},
        {"scale", [](WheelCollider& w) { w.transform().localScale = Vector3{2, 1, 1}; }},
    };
    WheelCollider* moved[std::size(cases)] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Truck({10.0f * static_cast<float>(i), 1.2f, 0});
        moved[i] = wheels[0];
        moved[i]->center = {0.2f, 0, 0};  // so that a turn or a scale moves the mount too
    }
    Steps(100);
    for (std::size_t i = 0; i < std::size(cases); ++i) cases[i].move(*moved[i]);
    // Read after the change but before the next step, so these are still the contacts of the old
    // mounts.
    WheelHit before[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) ASSERT_TRUE(moved[i]->GetGroundHit(before[i]));
    Steps(1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        WheelHit hit;
        ASSERT_TRUE(moved[i]->GetGroundHit(hit));
        const Vector3 mount = moved[i]->transform().TransformPoint(moved[i]->center);
        EXPECT_NEAR(hit.point.x, mount.x, 5e-3f);
        EXPECT_NEAR(hit.point.z, mount.z, 5e-3f);
        EXPECT_GT(Vector3::Distance(hit.point, before[i].point), 0.15f) << "the change moved the mount";
    }
}

TEST_F(PhysicsWheels, WheelInTheAirIsNotGroundedAndSpinsUpUnderTorque) {
    Truck({0, 20, 0});
    // Without gravity the truck stays far from the ground for the whole test.
    BodyOf(*GameObject::Find("Truck")).useGravity = false;
    wheels[0]->motorTorque = 100;
    Steps(10);
    WheelHit hit;
    // A value no real contact force would have, to show that a failed query does not write to the
    // hit.
    hit.force = -1;
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.force, -1.0f) << "left untouched";
    EXPECT_GT(wheels[0]->rpm(), 10.0f);
    EXPECT_EQ(wheels[1]->rpm(), 0.0f);
}

TEST_F(PhysicsWheels, DrivesForwardUnderMotorTorqueAndBrakesToAStop) {
    Ground();
    GameObject& truck = Truck();
    Steps(50);
    // Four wheels at 500 Nm and a 0.4 m radius push with 5000 N, about 3.3 m/s² for 1500 kg. Three
    // seconds of that give at most about 10 m/s and 15 m, so the bounds of 7 and 10 leave room for
    // losses.
    Drive(500, 0, 0);
    Steps(150);  // 3 s at about 3 m/s²
    const Vector3 v = BodyOf(truck).velocity();
    EXPECT_GT(v.z, 7.0f);
    EXPECT_LT(std::fabs(v.x), 0.05f);
    EXPECT_GT(truck.transform().position().z, 10.0f);
    // Rolling without slip, speed over radius is the turn rate in rad/s: 10 m/s would give 25
    // rad/s, or about 239 rpm.
    EXPECT_NEAR(wheels[0]->rpm(), v.z / 0.4f * 60 / 6.2831853f, 3.0f) << "rolling wheels turn with the ground";

    Drive(0, 3000, 0);
    Steps(150);
    EXPECT_LT(Speed(truck), 0.05f);
    const float stoppedAt = truck.transform().position().z;
    Steps(50);
    EXPECT_NEAR(truck.transform().position().z, stoppedAt, 0.01f) << "held by the brakes";
    EXPECT_GT(truck.transform().up().y, 0.99f);
}

TEST_F(PhysicsWheels, BrakesHoldTheTruckOnAGentleSlope) {
    GameObject& ground = Ground();
    ground.transform().localRotation = Quaternion::Euler(-10, 0, 0);  // rises towards +z
    GameObject& truck = Truck({0, 1.3f, 0});
    truck.transform().localRotation = Quaternion::Euler(-10, 0, 0);
    // The brakes are on before the first step, so the truck has no chance to start rolling while
    // it settles.
    Drive(0, 3000, 0);
    Steps(100);
    const Vector3 held = truck.transform().position();
    Steps(100);
    EXPECT_LT(Vector3::Distance(truck.transform().position(), held), 0.02f);
    Drive(0, 0, 0);
    Steps(100);
    EXPECT_LT(truck.transform().position().z, held.z - 0.5f) << "without brakes it rolls down";
}

// A tyre keeps its whole grip on ground as grippy as dirt, and only a share of it on slicker
// ground: braked on a 20% slope, a truck holds on dirt (and on a grippier road), and slides down
// on packed snow and ice.
TEST_F(PhysicsWheels, ATyresGripFollowsTheSurfaceItStandsOn) {
    // The slope's tangent is about 0.20. The frictions expected to hold lie above it and those
    // expected to slide lie below, with 0.3 and 0.15 as the closest on either side.
    const struct {
        float friction;
        bool holds;
    } cases[] = {{0.8f, true}, {0.9f, true}, {0.3f, true}, {0.15f, false}, {0.05f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.friction);
        GameObject& ground = Ground();
        ground.transform().localRotation = Quaternion::Euler(-11.3f, 0, 0);  // rises 20% towards +z
        ground.GetComponent<PlaneCollider>()->material.friction = c.friction;
        GameObject& truck = Truck({0, 1.3f, 0});
        truck.transform().localRotation = Quaternion::Euler(-11.3f, 0, 0);
        Drive(0, 3000, 0);
        Steps(100);
        const Vector3 at = truck.transform().position();
        Steps(100);
        if (c.holds)
            EXPECT_LT(Vector3::Distance(truck.transform().position(), at), 0.02f);
        else
            EXPECT_LT(truck.transform().position().z, at.z - 1) << "it slides down, its wheels locked";
        GameObject::Destroy(truck);
        GameObject::Destroy(ground);
        // Destroyed objects are torn down during a step. This tiny one clears them before the next
        // case builds a ground and a truck in the same place.
        engine.Step(0.001);
    }
}

TEST_F(PhysicsWheels, SteeringTurnsTheTruckTowardsTheSteerAngle) {
    Ground();
    GameObject& truck = Truck();
    Steps(50);
    Drive(400, 0, 20);
    Steps(200);
    EXPECT_GT(truck.transform().forward().x, 0.3f) << "positive steer turns right";
    EXPECT_GT(truck.transform().position().x, 1.0f);
    EXPECT_GT(truck.transform().up().y, 0.95f) << "a moderate turn keeps it upright";
}

TEST_F(PhysicsWheels, TipsOverWhenDrivenHardOnlyWithAHighCentreOfMass) {
    struct Case {
        const char* what;
        float comHeight;  // above the body's origin
        float speed;
        float steer;
        float slope;  // degrees, across the truck
        bool tips;
    };
    // On a slope the truck tips once its centre of mass passes the lower wheels, 0.9 to the side.
    // With the mass about 0.85 above the ground, 20 degrees shifts it only 0.31; at 2.85 and 35
    // degrees it shifts about 2.0.
    const Case cases[] = {
        {"hard turn, low load", 0, 6, 30, 0, false},
        {"hard turn, high load", 2.0f, 15, 30, 0, true},
        {"side slope, low load", 0, 0, 0, 20, false},
        {"side slope, high load", 2.0f, 0, 0, 35, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own engine and world, so a truck tipped over in one cannot disturb
        // the next; the fixture's world pointer has to follow.
        Engine e;
        e.SetPhysics(std::make_unique<PhysicsWorld>());
        world = PhysicsWorld::Current();
        GameObject& ground = Ground();
        ground.transform().localRotation = Quaternion::Euler(0, 0, c.slope);
        GameObject& truck = Truck({0, 1.2f, 0});
        truck.transform().localRotation = Quaternion::Euler(0, 0, c.slope);
        Rigidbody& rb = BodyOf(truck);
        rb.SetCenterOfMass({0, c.comHeight, 0});
        // The slope cases, with speed 0, keep the brakes on so that the truck does not roll away;
        // the turning cases settle freely before they are given their speed.
        Drive(0, c.speed > 0 ? 0 : 5000, 0);
        Steps(25);
        if (c.speed > 0) {
            rb.SetVelocity(truck.transform().forward() * c.speed);
            Drive(300, 0, c.steer);
        }
        Steps(200);
        // An up.y below 0.5 means a lean of more than 60 degrees. The slope alone cannot cause
        // that, as 35 degrees still leaves about 0.82.
        EXPECT_EQ(truck.transform().up().y < 0.5f, c.tips) << "up.y = " << truck.transform().up().y;
    }
}

TEST_F(PhysicsWheels, WheelsTouchTriggersForTheWheelAndTheBody) {
    Ground();
    GameObject& truck = Truck();
    AddContactProbe(truck, log);
    AddContactProbe(wheels[0]->gameObject(), log);
    Steps(50);
    // Shallow water: only the wheels reach into it.
    GameObject& water = StaticBox("Water", {0, 0.1f, 0}, {10, 0.2f, 10}, true);
    AddContactProbe(water, log);
    // The first step brings the Enter and the second the Stay. The body box's underside rests near
    // 0.35, above the water's top at 0.2, so only the wheels overlap it.
    Steps(2);
    EXPECT_EQ(log.Count("FL.Enter(Water)"), 1);
    EXPECT_EQ(log.Count("FL.Stay(Water)"), 1);
    EXPECT_EQ(log.Count("Truck.Enter(Water)"), 4) << "once for each wheel";
    EXPECT_EQ(log.Count("Water.Enter(FL)"), 1);
    EXPECT_EQ(log.Count("Water.Enter(Truck)"), 0) << "the body box stays above the water";
}

// A wheel's radius changed by a script after many steps unchanged: the sensor that feels
// triggers grows with it.
TEST_F(PhysicsWheels, AWheelMadeLargerFeelsATriggerItDidNotReachBefore) {
    GameObject& cart = GameObject::Create("Cart");
    cart.transform().localPosition = {0, 5, 0};
    cart.AddComponent<BoxCollider>();
    // A kinematic cart hangs at its height, so only the radius can bring the wheel to the zone.
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& w = GameObject::Create("W", &cart.transform());
    auto& wheel = w.AddComponent<WheelCollider>();
    wheel.radius = 0.4f;
    AddContactProbe(w, log);
    StaticBox("Zone", {0, 1.5f, 0}, {4, 3, 4}, true);  // its top 1.7 m below the wheel's mount
    Steps(10);
    EXPECT_EQ(log.Count("W.Enter(Zone)"), 0);
    // The mount is at height 5 and the zone's top at 3, so a radius of 2.5 reaches into the zone
    // even with the suspension fully compressed.
    wheel.radius = 2.5f;
    Steps(2);
    EXPECT_EQ(log.Count("W.Enter(Zone)"), 1);
}

}  // namespace
}  // namespace kh
