/*
 * Casts rays and segments against colliders and walks a CharacterController through small scenes.
 * The query tests cover which collider is hit first, what layers, triggers and inactive objects do
 * to the answer, and whether a ray sees changes made by a script, both straight away and after
 * colliders have gone unchanged for many steps. Expected distances follow from the near face of a
 * shape, so a unit box centred at z = 5 is hit from z = 0 at 4.5. The character tests call Move
 * once per frame and step the world after it.
 */
#include "PhysicsTestKit.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"

namespace kh {
namespace {

using test::BodyOf;
using test::PhysicsScene;

class PhysicsQueries : public PhysicsScene {};

TEST_F(PhysicsQueries, LinecastHitsTheFirstColliderAndMissesWhatItShould) {
    Ground();
    StaticBox("Wall", {0, 1, 5}, {4, 2, 1});
    StaticBox("Zone", {0, 1, 2}, {4, 2, 1}, true);
    GameObject& hidden = StaticBox("Hidden", {0, 1, -5}, {4, 2, 1});
    hidden.layer = 2;  // ignore-raycast
    GameObject& off = StaticBox("Off", {5, 1, 0}, {1, 2, 1});
    off.SetActive(false);
    // The body sits on the truck and its only collider on the child, so hits here show which of
    // the two objects a query reports.
    GameObject& truck = GameObject::Create("Truck");
    truck.transform().localPosition = {-5, 1, 0};
    truck.AddComponent<Rigidbody>().SetKinematic(true);
    GameObject& cab = GameObject::Create("Cab", &truck.transform());
    cab.transform().localPosition = {0, 0, 1};
    cab.AddComponent<BoxCollider>();

    struct Case {
        const char* what;
        Vector3 from, to;
        int mask;
        QueryTriggerInteraction triggers;
        const char* hit;  // nullptr: a miss
        float distance;
    };
    // The cab's centre is at z = 1, so its near face at 1.5 is 3.5 from z = 5. The slanting
    // segment drops 2 while moving 2 along x, so it meets the ground after sqrt(8) = 2.828.
    const Case cases[] = {
        {"wall through the trigger", {0, 1, 0}, {0, 1, 10}, Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, "Wall", 4.5f},
        {"trigger when asked", {0, 1, 0}, {0, 1, 10}, Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Collide, "Zone", 1.5f},
        {"too short", {0, 1, 0}, {0, 1, 4}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, nullptr, 0},
        {"ground below", {1, 3, 1}, {1, -3, 1}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
         "Ground", 3},
        {"ground from beneath", {1, -2, 1}, {1, 3, 1}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
         "Ground", 2},
        {"ground aslant", {0, 2, 0}, {4, -2, 0}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, "Ground",
         2.828427f},
        {"ignore-raycast layer", {0, 1, 0}, {0, 1, -10}, Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, nullptr, 0},
        {"all layers", {0, 1, 0}, {0, 1, -10}, Physics::AllLayers, QueryTriggerInteraction::Ignore, "Hidden", 4.5f},
        {"inactive object", {0, 1, 0}, {10, 1, 0}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
         nullptr, 0},
        {"part of a body", {-5, 1, 5}, {-5, 1, 0}, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore,
         "Cab", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool got = Physics::Linecast(c.from, c.to, hit, c.mask, c.triggers);
        EXPECT_EQ(got, c.hit != nullptr);
        // This overload takes no trigger mode. It still hits in the Collide case, where the solid
        // wall stands behind the zone on the same segment.
        EXPECT_EQ(Physics::Linecast(c.from, c.to, c.mask), c.hit != nullptr || c.triggers == QueryTriggerInteraction::Collide);
        // On a miss there is no collider to read. An unexpected hit or miss has already failed
        // above.
        if (!got || !c.hit) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // All other segments meet their face head on, which gives a dot product of -1. The
        // slanting one comes in at 45 degrees and would give -0.707. For the ray from beneath, -1
        // means the plane's normal is turned to point down.
        if (std::string(c.what) != "ground aslant") {
            EXPECT_NEAR(Vector3::Dot(hit.normal, (c.to - c.from).normalized()), -1.0f, 1e-3f) << "faces the ray";
        } else {
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "the plane's own normal, on the side the ray came from";
        }
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 1, 5}, {0, 0, -1}, hit));
    // The body is looked up above the collider that was hit, while the transform on the next line
    // is the collider's own.
    EXPECT_EQ(hit.rigidbody(), truck.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &cab.transform());
    // The cab is 3.5 away, so a reach of 3 falls short of it.
    EXPECT_FALSE(Physics::Raycast({-5, 1, 5}, {0, 0, -1}, hit, 3.0f));
}

TEST_F(PhysicsQueries, RaysSeeObjectsMovedOrCreatedSinceTheLastStep) {
    Ground();
    GameObject& box = StaticBox("Box", {0, 1, 5}, {1, 1, 1});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    // No step runs anywhere in this test, so the cast itself has to pick up the new position. The
    // old spot must be empty and the new one filled.
    box.transform().localPosition = {3, 1, 5};
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    EXPECT_TRUE(Physics::Raycast({3, 1, 0}, Vector3::forward(), hit, 10));
}

// A collider synced over many steps and then changed by a script, on a static holder or as a
// part of a moving body: a ray sees it as it is now, whatever changed.
TEST_F(PhysicsQueries, RaysSeeCollidersChangedAfterManyStepsUnchanged) {
    struct Case {
        const char* what;
        bool onBody;
        void (*change)(GameObject& holder, GameObject& box);
        float distance;  // along +z from z = 0 at x = 0, y = 1; 0: a miss
    };
    // A z scale of 2 moves the centre to 10 and the depth to 2, so the near face is at 9. A depth
    // of 3 brings it to 5 - 1.5 = 3.5. Under a parent at z = 3 the box is centred at 8, with its
    // face at 7.5.
    const Case cases[] = {
        {"holder moved", false, [](GameObject& h, GameObject&) { h.transform().localPosition = {0, 0, 2}; }, 6.5f},
        {"holder scaled", false, [](GameObject& h, GameObject&) { h.transform().localScale = {1, 1, 2}; }, 9.0f},
        {"box resized", false, [](GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->size = {1, 1, 3}; }, 3.5f},
        {"centre moved", false, [](GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->center = {0, 0, -1}; },
         3.5f},
        {"reparented", false,
         [](GameObject&, GameObject& b) {
             // The false passed to SetParent keeps the local values, so the box moves in the world
             // to 3 + 5 = 8.
             GameObject& other = GameObject::Create("Other");
             other.transform().localPosition = {0, 0, 3};
             b.transform().SetParent(&other.transform(), false);
         },
         7.5f},
        // Under an object that stood still all along, its values unchanged: only the new
        // parent says it moved.
        {"reparented, values kept", false,
         [](GameObject&, GameObject& b) { b.transform().SetParent(&GameObject::Find("Still")->transform(), false); },
         7.5f},
        {"made a trigger", false, [](GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->isTrigger = true; }, 0},
        {"switched off", false, [](GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->enabled = false; }, 0},
        {"part moved on its body", true, [](GameObject&, GameObject& b) { b.transform().localPosition = {0, 0, 3}; },
         7.5f},
        {"part resized on its body", true,
         [](GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->size = {1, 1, 3}; }, 3.5f},
    };
    // Created before the loop and never touched again, so it has been through many steps unchanged
    // when a case hangs the box under it.
    GameObject::Create("Still").transform().localPosition = {0, 0, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& holder = GameObject::Create("Holder");
        // With a body the holder itself stands at (0, 1, 5) and the box at its origin; without one
        // the holder is at the origin and the box carries the offset. Both start with the same
        // face at 4.5.
        holder.transform().localPosition = {0, c.onBody ? 1.0f : 0.0f, c.onBody ? 5.0f : 0.0f};
        if (c.onBody) holder.AddComponent<Rigidbody>().SetKinematic(true);
        GameObject& box = GameObject::Create("Box", &holder.transform());
        box.transform().localPosition = c.onBody ? Vector3::zero() : Vector3{0, 1, 5};
        box.AddComponent<BoxCollider>();
        Steps(5);
        RaycastHit hit;
        // Shows that the box is found at its old place first. Without this a miss after the change
        // would prove nothing.
        ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20));
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        c.change(holder, box);
        Steps(1);
        EXPECT_EQ(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20), c.distance > 0);
        if (c.distance > 0) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
        box.SetActive(false);  // out of the next case's way
        holder.SetActive(false);
    }
}

// A collider left alone over many steps, then changed by a script in a way that only its own
// fields show (no pose, activation or body changed): a ray sees it as it is now.
TEST_F(PhysicsQueries, RaysSeeColliderFieldsChangedAfterManyStepsUnchanged) {
    struct Case {
        const char* what;
        void (*build)(GameObject& o);
        void (*change)(GameObject& o);
        float before, after;  // along +z from z = 0 at x = 0, y = 1; 0: a miss
    };
    // Static so that the lambdas below can use it without capturing it: a lambda with a capture
    // does not convert to a plain function pointer.
    static const std::vector<Vector3> kWall = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // The round shapes start with a radius of 0.5, hence 4.5. Growing that to 1.5 gives 3.5, and
    // moving the centre by -2 gives 2.5. The wall has no depth, so it is hit at exactly 5 and then
    // at 3.
    const Case cases[] = {
        {"switched on", [](GameObject& o) { o.AddComponent<BoxCollider>().enabled = false; },
         [](GameObject& o) { o.GetComponent<BoxCollider>()->enabled = true; }, 0, 4.5f},
        {"made solid", [](GameObject& o) { o.AddComponent<BoxCollider>().isTrigger = true; },
         [](GameObject& o) { o.GetComponent<BoxCollider>()->isTrigger = false; }, 0, 4.5f},
        {"sphere grown", [](GameObject& o) { o.AddComponent<SphereCollider>(); },
         [](GameObject& o) { o.GetComponent<SphereCollider>()->radius = 1.5f; }, 4.5f, 3.5f},
        {"sphere centre moved", [](GameObject& o) { o.AddComponent<SphereCollider>(); },
         [](GameObject& o) { o.GetComponent<SphereCollider>()->center = {0, 0, -2}; }, 4.5f, 2.5f},
        {"mesh replaced", [](GameObject& o) { o.AddComponent<MeshCollider>().SetMesh(kWall, {0, 1, 2, 0, 2, 3}); },
         [](GameObject& o) {
             std::vector<Vector3> nearer = kWall;
             for (Vector3& v : nearer) v.z = -2;
             o.GetComponent<MeshCollider>()->SetMesh(nearer, {0, 1, 2, 0, 2, 3});
         },
         5, 3},
        {"character grown", [](GameObject& o) { o.AddComponent<CharacterController>(); },
         [](GameObject& o) { o.GetComponent<CharacterController>()->radius = 1.5f; }, 4.5f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = GameObject::Create("Thing");
        o.transform().localPosition = {0, 1, 5};
        c.build(o);
        Steps(5);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20), c.before > 0);
        if (c.before > 0) {
            EXPECT_NEAR(hit.distance, c.before, 0.01f);  // a capsule keeps a small margin
        }
        // The cast above may itself bring the world up to date, so the collider gets another
        // stretch of unchanged steps before its field is altered.
        Steps(5);
        c.change(o);
        Steps(1);
        const bool got = Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 20);
        EXPECT_EQ(got, c.after > 0);
        if (got && c.after > 0) {
            EXPECT_NEAR(hit.distance, c.after, 0.01f);
        }
        o.SetActive(false);  // out of the next case's way
    }
}

TEST_F(PhysicsQueries, WithoutAPhysicsWorldCastsMissAndControllersMoveFreely) {
    // Never given a world through SetPhysics. The calls below name no engine and must cope with
    // there being no physics at all.
    Engine bare;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3{0, -1, 0}, hit));
    GameObject& walker = GameObject::Create("Walker");
    walker.AddComponent<CharacterController>().Move({1, -2, 0});
    // The whole motion arrives, the 2 downwards included, because there is nothing to collide
    // with.
    EXPECT_EQ(walker.transform().position(), (Vector3{1, -2, 0}));
}

// Adds a person-sized controller and a frame loop to the scene. Tests give a heading in units per
// second and a number of frames, then read position and flags left by the last Move.
class PhysicsCharacter : public PhysicsScene {
protected:
    CharacterController& Walker(const Vector3& at) {
        GameObject& w = GameObject::Create("Walker");
        w.transform().localPosition = at;
        auto& cc = w.AddComponent<CharacterController>();
        cc.radius = 0.4f;
        cc.height = 1.8f;
        // Half the height, so the bottom of the capsule is at y = 0 and the object's position can
        // be compared directly with the ground.
        cc.center = {0, 0.9f, 0};  // feet at the object's origin
        return cc;
    }
    // As the game's walkers do: a step towards a heading plus gravity, every frame.
    void Walk(CharacterController& cc, const Vector3& heading, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The downward part is a constant 0.4 per second and does not build up. A heading of 2
            // along z gives a move of (0, -0.008, 0.04) each frame, and the small push down keeps
            // the walker in touch with the ground.
            cc.Move((heading + Vector3{0, -20 * 0.02f, 0}) * 0.02f);
            Steps(1);
        }
    }
};

TEST_F(PhysicsCharacter, FallsOntoTheGroundAndWalksOnIt) {
    Ground();
    auto& cc = Walker({0, 1, 0});
    Walk(cc, Vector3::zero(), 200);  // falls 1.6 m at most
    // Still true after many frames at rest, because each Move presses down again and meets the
    // ground.
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.transform().position().y, 0.0f, 0.05f);
    Walk(cc, {0, 0, 2}, 100);  // 2 m/s for 2 s
    EXPECT_NEAR(cc.transform().position().z, 4.0f, 0.05f);
    EXPECT_NEAR(cc.transform().position().y, 0.0f, 0.05f) << "never through the ground";
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(PhysicsCharacter, StopsAtAWallAndSlidesAlongIt) {
    Ground();
    StaticBox("Wall", {0, 1, 3}, {10, 2, 1});  // its near face at z = 2.5
    auto& cc = Walker({0, 0.01f, 0});
    // Asks for 6 m where only 2.1 m are free, so the walker is pressed against the wall for most
    // of the frames.
    Walk(cc, {0, 0, 3}, 100);
    // The centre can come no nearer than one radius to the face at 2.5, which is 2.1. The next
    // check makes sure it did not stop well short of that.
    EXPECT_LT(cc.transform().position().z, 2.5f - 0.4f + 1e-3f);
    EXPECT_GT(cc.transform().position().z, 2.5f - 0.4f - 0.05f);
    // Reflects the last Move, which was still pushing into the wall.
    EXPECT_TRUE(cc.collisionFlags() & CollisionFlags::Sides);
    const float x0 = cc.transform().position().x;
    // Half of this heading runs into the wall and is lost. The other half is worth 2 m along x in
    // 50 frames, and at least 1.5 m of it must remain.
    Walk(cc, {2, 0, 2}, 50);
    EXPECT_GT(cc.transform().position().x, x0 + 1.5f) << "the part along the wall goes on";
    EXPECT_LT(cc.transform().position().z, 2.5f - 0.4f + 1e-3f);
}

TEST_F(PhysicsCharacter, WalksOnAMeshRampAndAgainstABody) {
    GameObject& ramp = GameObject::Create("Ramp");
    // A 20 degree ramp rising along +z from z = 0 to z = 10.
    const float top = 10 * std::tan(20 * Mathf::Deg2Rad);
    // A flat strip from z = -5 to 0 joins the slope at a shared edge, so the walker starts on
    // level ground and has to cross the seam. The top edge is at 10 * tan 20° = 3.64.
    ramp.AddComponent<MeshCollider>().SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 0}, {-5, 0, 0}, {5, top, 10}, {-5, top, 10}},
                                              {0, 2, 1, 0, 3, 2, 3, 4, 2, 3, 5, 4});
    auto& cc = Walker({0, 0.5f, -2});
    Walk(cc, {0, 0, 2}, 200);
    const Vector3 p = cc.transform().position();
    EXPECT_GT(p.z, 3.0f);
    // A round bottom touches the slope beside its lowest point, which holds the feet about 0.4 *
    // (1 / cos 20° - 1) = 0.026 above the surface under the centre. The tolerance covers that.
    EXPECT_NEAR(p.y, p.z * std::tan(20 * Mathf::Deg2Rad), 0.12f) << "on the ramp's surface";

    // Placed relative to where the walk ended. It spans 0.5 to 1.5 above the feet, so it faces the
    // middle of the capsule, and being kinematic it neither falls nor gives way.
    GameObject& crate = Box("Crate", {p.x + 2, p.y + 1, p.z}, {1, 1, 1}, 1000);
    BodyOf(crate).SetKinematic(true);
    Walk(cc, {2, 0, 0}, 100);
    // The near face is at p.x + 1.5 and one radius less is p.x + 1.1. The 4 m asked for would
    // otherwise have carried the walker right past the crate.
    EXPECT_LT(cc.transform().position().x, p.x + 2 - 0.5f - 0.4f + 1e-3f) << "bodies block it too";
}

}  // namespace
}  // namespace kh
