#include <algorithm>
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"

namespace kh {
namespace {

using test::BodyOf;
using test::PhysicsScene;
using test::kStep;

class PhysicsBody : public PhysicsScene {};

TEST_F(PhysicsBody, BoxFallsAndRestsOnPlaneAndOnMesh) {
    struct Case {
        const char* ground;
    };
    for (const Case& c : {Case{"plane"}, Case{"mesh"}, Case{"height field"}, Case{"terrain"}, Case{"compound"}}) {
        SCOPED_TRACE(c.ground);
        Engine e;
        e.SetPhysics(std::make_unique<PhysicsWorld>());
        auto* w = PhysicsWorld::Current();
        GameObject& g = GameObject::Create("Ground");
        if (std::string(c.ground) == "plane") {
            g.AddComponent<PlaneCollider>();
        } else if (std::string(c.ground) == "mesh") {
            g.AddComponent<MeshCollider>().SetMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}},
                                                   {0, 2, 1, 0, 3, 2});
        } else if (std::string(c.ground) == "height field") {
            g.transform().localPosition = {-20, 0, -20};
            g.AddComponent<MeshCollider>().SetHeightField(3, 3, 20, std::vector<float>(9, 0.0f));
        } else {
            // Bullet's own terrain shape, met by a lone box and by a compound of two.
            g.transform().localPosition = {-20, 0, -20};
            g.AddComponent<TerrainCollider>().SetHeights(3, 3, 20, std::make_shared<std::vector<float>>(9, 0.0f));
        }
        GameObject& box = GameObject::Create("Box");
        box.transform().localPosition = {0, 5, 0};
        box.AddComponent<BoxCollider>();
        box.AddComponent<Rigidbody>();
        if (std::string(c.ground) == "compound") {
            GameObject& part = GameObject::Create("Part", &box.transform());
            part.transform().localPosition = {2, 0, 0};
            part.AddComponent<BoxCollider>();
        }
        for (int i = 0; i < 200; ++i) w->Simulate(0.02f);
        EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
        EXPECT_NEAR(box.transform().position().x, 0.0f, 0.02f);
        EXPECT_LT(BodyOf(box).velocity().magnitude(), 0.05f);
        EXPECT_LT(Quaternion::Angle(box.transform().rotation(), Quaternion::identity()), 1.0f);
    }
}

// Samples are laid out row by row: sample r * columns + c sits at (c, r) cells from the origin.
TEST_F(PhysicsBody, HeightFieldSamplesGoRowByRow) {
    Engine e;
    e.SetPhysics(std::make_unique<PhysicsWorld>());
    auto* w = PhysicsWorld::Current();
    const std::vector<float> heights{0, 1, 2, 3, 4, 5};  // 3 columns along x, 2 rows along z
    GameObject::Create("Ground").AddComponent<MeshCollider>().SetHeightField(3, 2, 10, heights);
    // The terrain shape, lying over the mesh, lays its samples out alike.
    GameObject& terrain = GameObject::Create("Terrain");
    terrain.transform().localPosition = {0, 0.5f, 0};
    terrain.AddComponent<TerrainCollider>().SetHeights(3, 2, 10, std::make_shared<std::vector<float>>(heights));
    w->Simulate(kStep);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            // A hair inside the field, so that the edge samples are hit too.
            const float x = std::clamp(static_cast<float>(c) * 10, 0.01f, 19.99f);
            const float z = std::clamp(static_cast<float>(r) * 10, 0.01f, 9.99f);
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({x, 20, z}, {0, -1, 0}, hit));
            EXPECT_NEAR(hit.point.y, heights[static_cast<std::size_t>(r * 3 + c)] + 0.5f, 0.01f);
            EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
        }
}

// Between the samples the ground is the cell's two triangles, split as the terrain collider's
// own height (which the content reads) says: a cell with one corner raised, where the two ways
// to split it differ by a quarter of the rise.
TEST_F(PhysicsBody, TheTerrainsHeightBetweenSamplesIsTheGroundTheBodiesMeet) {
    GameObject& ground = GameObject::Create("Terrain");
    auto& terrain = ground.AddComponent<TerrainCollider>();
    terrain.SetHeights(2, 2, 10, std::make_shared<std::vector<float>>(std::vector<float>{0, 0, 0, 4}));
    Steps(1);
    for (const Vector3& p :
         {Vector3{2.5f, 0, 2.5f}, Vector3{7.5f, 0, 7.5f}, Vector3{7.5f, 0, 2.5f}, Vector3{2.5f, 0, 7.5f}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.z);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({p.x, 20, p.z}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, terrain.HeightAt(p.x, p.z), 0.01f);
    }
    EXPECT_NEAR(terrain.HeightAt(2.5f, 2.5f), 0, 1e-5f) << "the raised corner's triangle is the far one";
}

TEST_F(PhysicsBody, FreeFallFollowsGravityAndUseGravityOffFloats) {
    GameObject& falling = Box("Falling", {0, 100, 0});
    GameObject& floating = Box("Floating", {5, 100, 0});
    BodyOf(floating).useGravity = false;
    Steps(50);  // one second
    EXPECT_NEAR(BodyOf(falling).velocity().y, -9.81f, 0.05f);
    // The step updates speed before position, so the fall is 0.5 * 9.81 * 1.02 = 5.0 m and not
    // 4.9. The tolerance of 0.15 leaves room for that.
    EXPECT_NEAR(falling.transform().position().y, 100 - 0.5f * 9.81f, 0.15f);
    // Compared exactly: with no gravity and no force the step must not change the position by even
    // a rounding error.
    EXPECT_EQ(floating.transform().position().y, 100.0f);
}

TEST_F(PhysicsBody, ScaleAndChildCollidersShapeTheBody) {
    Ground();
    // A scaled unit box rests on its scaled half height.
    GameObject& big = Box("Big", {0, 4, 0});
    // Set after the collider and body exist, so the shape has to follow a later change of scale.
    // The half height becomes 1.
    big.transform().localScale = {2, 2, 2};
    // A body whose only collider sits on a child 1 below the body's origin.
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().localPosition = {5, 4, 0};
    holder.AddComponent<Rigidbody>();
    GameObject& part = GameObject::Create("Part", &holder.transform());
    part.transform().localPosition = {0, -1, 0};
    auto& partBox = part.AddComponent<BoxCollider>();
    Steps(200);
    EXPECT_NEAR(big.transform().position().y, 1.0f, 0.04f);
    // The part's centre is 1 below the holder and its bottom another 0.5 below that, so the holder
    // stops at 1.5.
    EXPECT_NEAR(holder.transform().position().y, 1.5f, 0.04f);
    EXPECT_EQ(partBox.attachedRigidbody(), &BodyOf(holder));
    EXPECT_NEAR(BodyOf(holder).centerOfMass().y, -1.0f, 1e-4f) << "automatic centre of mass is the collider's";
}

// A body of several boxes (a truck, a truck with its load riding) meets the plane through its
// parts once its bounds come near it, however it falls, and stays on it.
TEST_F(PhysicsBody, ABodyOfSeveralBoxesLandsOnAPlaneFlatOrTilted) {
    Ground();
    struct Case {
        const char* name;
        float tilt;  // degrees about the forward axis
    } cases[] = {{"Flat", 0}, {"Tilted", 25}};
    std::vector<GameObject*> bodies;
    float x = 0;
    for (const Case& c : cases) {
        GameObject& holder = GameObject::Create(c.name);
        holder.transform().localPosition = {x, 3, 0};
        holder.transform().localRotation = Quaternion::Euler({0, 0, c.tilt});
        holder.AddComponent<Rigidbody>();
        // Unit boxes at -0.6 and 0.6 leave a gap of 0.2 between them, so the body stands on two
        // separate parts. When tilted, one touches first and the body has to tip over onto the
        // other.
        for (float side : {-0.6f, 0.6f}) {
            GameObject& part = GameObject::Create("Part", &holder.transform());
            part.transform().localPosition = {side, 0, 0};
            part.AddComponent<BoxCollider>();
        }
        bodies.push_back(&holder);
        // Keeps the bodies 10 apart, as they fall in the same scene and must not touch each other.
        x += 10;
    }
    Steps(300);
    for (GameObject* b : bodies) {
        SCOPED_TRACE(b->name);
        // Both boxes down on the plane: the body lies flat, its centre half a box up.
        EXPECT_NEAR(b->transform().position().y, 0.5f, 0.03f);
        EXPECT_LT(Quaternion::Angle(b->transform().rotation(), Quaternion::identity()), 2.0f);
        EXPECT_LT(BodyOf(*b).velocity().magnitude(), 0.05f);
    }
}

TEST_F(PhysicsBody, KinematicBodyIgnoresGravityAndForcesAndCanBeSwitchedBack) {
    Ground();
    GameObject& box = Box("Box", {0, 3, 0});
    Rigidbody& rb = BodyOf(box);
    // Lets the box pick up some falling speed first (about 0.06 m of fall), so the zero velocity
    // expected below is not just its starting value.
    Steps(5);
    rb.SetKinematic(true);
    const float heldAt = box.transform().position().y;
    // Must be dropped, not stored: an impulse kept until the switch back would throw the box
    // upwards and it would not be resting at 0.5 at the end.
    rb.AddForce({0, 1000, 0}, ForceMode::Impulse);
    Steps(50);
    EXPECT_EQ(box.transform().position().y, heldAt);
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    rb.SetKinematic(false);
    Steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBody, KinematicMovePositionPushesDynamicBodies) {
    Ground();
    GameObject& pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 1}, 10);
    BodyOf(pusher).SetKinematic(true);
    GameObject& crate = Box("Crate", {0, 0.5f, 0});
    Steps(10);
    for (int i = 0; i < 100; ++i) {
        Vector3 p = pusher.transform().position();
        // The target is taken from the position reached in the last step, so 100 moves of 0.05
        // carry the pusher from -3 to 2, at 2.5 m/s. It meets the crate after 2 m, about 40 steps
        // in.
        BodyOf(pusher).MovePosition(p + Vector3{0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f);
    // The pusher's front face ends at 2.5, so a crate just touching it has its centre at 3.0. The
    // lower bound allows for some overlap in the contact.
    EXPECT_GT(crate.transform().position().x, 2.4f) << "the crate was pushed ahead of the pusher";
}

TEST_F(PhysicsBody, ConstraintBitsFreezeTheirAxes) {
    // 26 = freeze position x, position z and rotation x.
    GameObject& box = Box("Box", {0, 10, 0});
    Rigidbody& rb = BodyOf(box);
    rb.useGravity = false;
    rb.constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                     RigidbodyConstraints::FreezeRotationX;
    ASSERT_EQ(rb.constraints, 26);
    rb.SetVelocity({3, 2, 3});
    rb.SetAngularVelocity({2, 1, 1});
    // Velocity and force both act on the frozen axes, so neither way in may move the body along x
    // or z.
    rb.AddForce({100, 0, 100});
    Steps(25);
    const Vector3 p = box.transform().position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    // 25 steps are half a second, and 2 m/s over that time lifts the box from 10 to 11.
    EXPECT_NEAR(p.y, 11.0f, 0.01f) << "y is free";
    EXPECT_EQ(rb.angularVelocity().x, 0.0f);
    EXPECT_GT(std::fabs(rb.angularVelocity().y), 0.5f) << "y rotation is free";

    rb.constraints = RigidbodyConstraints::None;
    rb.SetVelocity({1, 0, 0});
    Steps(10);
    EXPECT_GT(box.transform().position().x, 0.1f);
}

TEST_F(PhysicsBody, ForceModesScaleWithMassAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, for a vector of 4 on a 2 kg body
    };
    // With a step of 0.02 s the four speeds are 0.04, 0.08, 2 and 4. They all differ, so a mode
    // treated as another one fails.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2 * kStep},
        {ForceMode::Acceleration, 4.0f * kStep},
        {ForceMode::Impulse, 4.0f / 2},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& o = Box("Body", {0, 0, 0}, Vector3::one(), 2);
        Rigidbody& rb = BodyOf(o);
        rb.useGravity = false;
        rb.AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f);
        // The next case builds its body at the same spot. If this one were still there the two
        // would overlap, and the contact would change the speed being measured.
        GameObject::Destroy(o);
        engine.Step(0.001);  // frees it
    }
}

TEST_F(PhysicsBody, DragSlowsAndTorqueSpins) {
    GameObject& o = Box("Body", {0, 0, 0});
    Rigidbody& rb = BodyOf(o);
    rb.useGravity = false;
    rb.drag = 1;
    rb.SetVelocity({10, 0, 0});
    Steps(50);
    // Each step divides the speed by 1 + drag * step: 10 / 1.02^50 = 3.72. The continuous law, 10
    // * exp(-1) = 3.68, lies outside the tolerance, so the formula itself is tested and not just
    // the slowing.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + kStep), 50.0f), 0.01f);
    rb.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb.angularVelocity().y, 5 * (1 - 0.05f * kStep), 0.02f);
}

// The step leaves sleeping bodies out of its damping: one a script wakes is damped again at once.
TEST_F(PhysicsBody, ABodyWokenFromSleepIsDampedLikeAnAwakeOne) {
    GameObject& o = Box("Body", {0, 0, 0});
    Rigidbody& rb = BodyOf(o);
    rb.useGravity = false;
    Steps(300);  // at rest past Bullet's two seconds: asleep
    rb.drag = 1;
    // The drag was set while the body slept and this call wakes it. All 50 steps have to be damped
    // to reach the same 3.72 as a body that was awake throughout.
    rb.SetVelocity({10, 0, 0});
    Steps(50);
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(1 / (1 + kStep), 50.0f), 0.01f);
}

TEST_F(PhysicsBody, ScriptsMovingABodyTeleportItAndVelocitySetsAreKept) {
    Ground();
    GameObject& box = Box("Truck", {0, 0.5f, 0});
    Steps(20);
    BodyOf(box).SetVelocity(Vector3::zero());
    box.transform().SetPosition({10, 3.5f, 0});
    Steps(1);
    EXPECT_NEAR(box.transform().position().x, 10.0f, 1e-4f);
    // One step of gravity from rest falls 9.81 * 0.02 * 0.02 = 0.004 m, which gives about 3.496. A
    // velocity derived from the jump of 10 m in one step would carry the box far out of this
    // range.
    EXPECT_LT(box.transform().position().y, 3.5f);
    EXPECT_GT(box.transform().position().y, 3.4f);
}

// A body at rest is left unplaced while nothing it hangs from moves; a parent moved by a script
// still puts it back where the world holds it, asleep or not.
TEST_F(PhysicsBody, ARestingBodyKeepsItsPlaceInTheWorldWhenItsParentMoves) {
    Ground();
    GameObject& shelf = GameObject::Create("Shelf");
    GameObject& box = Box("Crate", {0, 0.5f, 0});
    box.transform().SetParent(&shelf.transform());
    Steps(150);  // long enough to fall asleep
    const Vector3 rest = box.transform().position();
    shelf.transform().localPosition = {3, 0, 0};
    Steps(1);
    EXPECT_NEAR(box.transform().position().x, rest.x, 1e-4f);
    EXPECT_NEAR(box.transform().localPosition->x, rest.x - 3, 1e-4f);
    shelf.transform().localRotation = Quaternion::Euler(0, 90, 0);
    Steps(1);
    EXPECT_NEAR(box.transform().position().x, rest.x, 1e-4f);
    EXPECT_NEAR(box.transform().position().z, rest.z, 1e-4f);
}

TEST_F(PhysicsBody, ExplosionPushesAwayWithLinearFalloffAndNothingBeyondRadius) {
    struct Case {
        Vector3 at;
        float expectedSpeed;  // impulse 100 on 1 kg at distance d, radius 20: 100 * (1 - d / 20)
    };
    // The last part is outside the radius. Without a cut-off the formula would give 100 * (1 - 25
    // / 20) = -25, a pull towards the centre.
    const Case cases[] = {{{5, 0, 0}, 75}, {{0, 0, -10}, 50}, {{0, 15, 0}, 25}, {{25, 0, 0}, 0}};
    std::vector<GameObject*> parts;
    for (const Case& c : cases) {
        parts.push_back(&Box("Part", c.at));
        BodyOf(*parts.back()).useGravity = false;
    }
    for (GameObject* p : parts) BodyOf(*p).AddExplosionForce(100, Vector3::zero(), 20, 0, ForceMode::Impulse);
    Steps(1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Vector3 v = BodyOf(*parts[i]).velocity();
        EXPECT_NEAR(v.magnitude(), cases[i].expectedSpeed, 0.01f) << i;
        // The part beyond the radius stays at rest, and a zero velocity has no direction to
        // compare.
        if (cases[i].expectedSpeed > 0) {
            EXPECT_GT(Vector3::Dot(v.normalized(), cases[i].at.normalized()), 0.999f) << "points away from the centre";
        }
    }
}

TEST_F(PhysicsBody, ExplosionUpwardsModifierLiftsTheDirection) {
    GameObject& part = Box("Part", {5, 0, 0});
    BodyOf(part).useGravity = false;
    // As the crash zone does: centre lowered by 20 for the direction only.
    BodyOf(part).AddExplosionForce(100, Vector3::zero(), 20, 20, ForceMode::Impulse);
    Steps(1);
    const Vector3 v = BodyOf(part).velocity();
    // Strength still goes by the true centre: distance 5 gives 75. Measured from the lowered
    // centre the distance would be 20.6, past the radius, and nothing would be left.
    EXPECT_NEAR(v.magnitude(), 75, 0.01f);
    // The direction runs from (0, -20, 0) to (5, 0, 0), so it is (5, 20, 0) over its length 20.6,
    // with y = 0.97.
    EXPECT_NEAR(v.normalized().y, 20 / std::sqrt(20.0f * 20 + 25), 1e-3f);
}

TEST_F(PhysicsBody, InactiveBodiesTakeNoPartUntilActivatedAgain) {
    Ground();
    GameObject& box = Box("Box", {0, 5, 0});
    box.SetActive(false);
    Steps(50);
    EXPECT_EQ(box.transform().position().y, 5.0f);
    box.SetActive(true);
    Steps(150);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

// The ground and the box exist before any world does, so SetPhysics has to take in colliders and
// bodies that are already there. A world that only heard of later additions would leave the box
// hanging at 3.
TEST(PhysicsWorldSetUp, ObjectsBuiltBeforeTheWorldTakePart) {
    Engine e;
    GameObject::Create("Ground").AddComponent<PlaneCollider>();
    GameObject& box = GameObject::Create("Box");
    box.transform().localPosition = {0, 3, 0};
    box.AddComponent<BoxCollider>();
    box.AddComponent<Rigidbody>();
    e.SetPhysics(std::make_unique<PhysicsWorld>());
    for (int i = 0; i < 150; ++i) PhysicsWorld::Current()->Simulate(0.02f);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBody, DestroyedBodyAndColliderComponentsAreDropped) {
    Ground();
    GameObject& box = Box("Box", {0, 5, 0});
    // Removes the component alone. The object and its collider live on, and the body is gone once
    // the next line has run.
    GameObject::Destroy(*box.GetComponent<Rigidbody>());
    engine.Step(0.001);
    Steps(20);
    EXPECT_EQ(box.transform().position().y, 5.0f) << "no body: a static collider now";
    EXPECT_EQ(box.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    GameObject::Destroy(box);
    engine.Step(0.001);
    // Steps on after the object is freed, so any pointer the world still held to it would be used
    // here.
    Steps(5);
}

}  // namespace
}  // namespace kh
