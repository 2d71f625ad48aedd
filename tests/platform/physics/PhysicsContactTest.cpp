#include "PhysicsTestKit.h"

namespace kh {
namespace {

using test::AddContactProbe;
using test::BodyOf;
using test::PhysicsScene;

class PhysicsContacts : public PhysicsScene {
protected:
    // A kinematic "truck" at x = -5 whose collider is on `partName` (the root itself if empty).
    GameObject& Truck(const std::string& partName) {
        GameObject& root = GameObject::Create("Truck");
        root.transform().localPosition = {-5, 1, 0};
        root.AddComponent<Rigidbody>().SetKinematic(true);
        AddContactProbe(root, log);
        GameObject* part = &root;
        if (!partName.empty()) {
            part = &GameObject::Create(partName, &root.transform());
            AddContactProbe(*part, log);
        }
        part->AddComponent<BoxCollider>();
        return root;
    }
    GameObject& Zone(const Vector3& at = Vector3::zero()) {
        GameObject& z = StaticBox("Zone", at, {2, 2, 2}, true);
        AddContactProbe(z, log);
        return z;
    }
    void MoveTo(GameObject& o, const Vector3& p) {
        BodyOf(o).MovePosition(p);
        Steps(1);
    }
};

TEST_F(PhysicsContacts, TriggerHooksReachTheColliderObjectAndTheBodyObjectOncePerObject) {
    struct Case {
        const char* part;
        const char* self;  // the collider's object as the zone sees it
    };
    for (const Case& c : {Case{"Sensor", "Sensor"}, Case{"", "Truck"}}) {
        SCOPED_TRACE(c.part);
        log.lines.clear();
        GameObject& truck = Truck(c.part);
        Zone();
        Steps(2);
        EXPECT_TRUE(log.lines.empty());
        MoveTo(truck, {0, 1, 0});
        const std::string self = c.self;
        EXPECT_EQ(log.Count("Zone.Enter(" + self + ")"), 1);
        EXPECT_EQ(log.Count(self + ".Enter(Zone)"), 1);
        EXPECT_EQ(log.Count("Truck.Enter(Zone)"), 1) << "the body's object, once even when it is the collider's";
        Steps(3);
        EXPECT_EQ(log.Count("Zone.Stay(" + self + ")"), 3);
        EXPECT_EQ(log.Count("Truck.Stay(Zone)"), 3);
        MoveTo(truck, {8, 1, 0});
        EXPECT_EQ(log.Count("Zone.Exit(" + self + ")"), 1);
        EXPECT_EQ(log.Count("Truck.Exit(Zone)"), 1);
        EXPECT_EQ(log.Count(self + ".Exit(Zone)"), 1);
        Steps(3);
        EXPECT_EQ(log.Count("Zone.Stay(" + self + ")"), 3) << "nothing after the exit";
        GameObject::Destroy(truck);
        GameObject::Destroy(*GameObject::Find("Zone"));
        engine.Step(0.001);
    }
}

// A zone a script moves onto a truck that stands still (a gate, a moving hazard): the next
// step finds them together, and one that moves it away again parts them.
TEST_F(PhysicsContacts, AZoneMovedByAScriptMeetsAStillTruckAtItsNewSpot) {
    Truck("");
    GameObject& zone = Zone({8, 0, 0});
    Steps(10);  // long enough for the zone to settle among the broadphase's standing objects
    EXPECT_TRUE(log.lines.empty());
    zone.transform().localPosition = {-5, 1, 0};
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Enter(Truck)"), 1);
    zone.transform().localPosition = {8, 0, 0};
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Exit(Truck)"), 1);
}

// A crate asleep in a zone is not tested again while neither moves; a turn of the zone that
// keeps their bounds overlapping must still part them, and turning it back must join them.
TEST_F(PhysicsContacts, ASleepingBodyInAZoneSeesTheZoneTurnAwayAndBack) {
    Ground();
    GameObject& crate = Box("Crate", {0.85f, 0.1f, 0.85f}, {0.2f, 0.2f, 0.2f});
    AddContactProbe(crate, log);
    GameObject& zone = Zone();
    Steps(300);  // long past the crate's settling and Bullet's two seconds before it sleeps
    ASSERT_EQ(log.Count("Zone.Enter(Crate)"), 1);
    log.lines.clear();
    Steps(5);
    EXPECT_EQ(log.Count("Zone.Stay(Crate)"), 5) << "asleep, it stays in the zone";
    // Turned 45 degrees the zone reaches |x| + |z| <= 1.41: the crate's near corner is at 1.5.
    zone.transform().localRotation = Quaternion::Euler(0, 45, 0);
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Exit(Crate)"), 1);
    log.lines.clear();
    Steps(3);
    EXPECT_TRUE(log.lines.empty());
    zone.transform().localRotation = Quaternion::identity();
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Enter(Crate)"), 1);
}

// A traffic car's stopper (a trigger on a kinematic body) over a slope, on a terrain and on a
// mesh: it feels the ground when only its edge dips into the slope beside its middle, and leaves
// it when lifted clear.
TEST_F(PhysicsContacts, ATriggerOnAMovingBodyFeelsTheSlopeItsEdgeDipsInto) {
    for (const char* kind : {"terrain", "mesh"}) {
        SCOPED_TRACE(kind);
        // Level up to x = 10, then rising 0.4 m a metre to x = 20.
        const std::vector<float> heights{0, 0, 4, 0, 0, 4, 0, 0, 4};
        GameObject& ground = GameObject::Create("Ground");
        if (std::string(kind) == "terrain")
            ground.AddComponent<TerrainCollider>().SetHeights(3, 3, 10, std::make_shared<std::vector<float>>(heights));
        else
            ground.AddComponent<MeshCollider>().SetHeightField(3, 3, 10, heights);
        GameObject& car = GameObject::Create("Car");
        car.transform().localPosition = {9, 0.7f, 10};  // the stopper's floor 0.2 m over the level ground
        car.AddComponent<Rigidbody>().SetKinematic(true);
        GameObject& stopper = StaticBox("Stopper", Vector3::zero(), {4, 1, 4}, true);
        stopper.transform().SetParent(&car.transform(), false);
        AddContactProbe(stopper, log);
        Steps(2);
        EXPECT_EQ(log.Count("Stopper.Enter(Ground)"), 1) << "its edge at x = 11 is 0.2 m into the slope";
        MoveTo(car, {9, 1.1f, 10});
        EXPECT_EQ(log.Count("Stopper.Exit(Ground)"), 1) << "lifted 0.2 m clear of the slope";
        log.lines.clear();
        GameObject::Destroy(car);
        GameObject::Destroy(ground);
        engine.Step(0.001);
    }
}

TEST_F(PhysicsContacts, TriggerNeedsABodyOrControllerOnOneSide) {
    Zone();
    StaticBox("Wall", {0.5f, 0, 0}, {1, 1, 1});
    AddContactProbe(*GameObject::Find("Wall"), log);
    GameObject& other = StaticBox("OtherZone", {-0.5f, 0, 0}, {1, 1, 1}, true);
    AddContactProbe(other, log);
    Steps(5);
    EXPECT_TRUE(log.lines.empty()) << "static colliders and triggers never pair with each other";

    GameObject& crate = Box("Crate", {0, 0, 0});
    BodyOf(crate).useGravity = false;
    AddContactProbe(crate, log);
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Enter(Crate)"), 1);
    EXPECT_EQ(log.Count("OtherZone.Enter(Crate)"), 1);
    EXPECT_EQ(log.Count("Crate.Enter(Zone)"), 1);
}

TEST_F(PhysicsContacts, InactiveObjectsAndDisabledCollidersTakeNoPart) {
    GameObject& truck = Truck("Sensor");
    GameObject& zone = Zone();
    zone.SetActive(false);
    MoveTo(truck, {0, 1, 0});
    Steps(3);
    EXPECT_TRUE(log.lines.empty());
    zone.SetActive(true);
    auto* sensor = GameObject::Find("Sensor")->GetComponent<BoxCollider>();
    sensor->enabled = false;
    Steps(3);
    EXPECT_TRUE(log.lines.empty()) << "a disabled collider does not touch";
    sensor->enabled = true;
    Steps(1);
    EXPECT_EQ(log.Count("Zone.Enter(Sensor)"), 1);
}

TEST_F(PhysicsContacts, DeactivatingOrDisablingASideEndsItsPairsInTheNextStep) {
    struct Case {
        const char* how;
        bool disable;
    };
    for (const Case& c : {Case{"deactivate", false}, Case{"disable", true}}) {
        SCOPED_TRACE(c.how);
        log.lines.clear();
        GameObject& truck = Truck("Sensor");
        GameObject& zone = Zone();
        MoveTo(truck, {0, 1, 0});
        ASSERT_EQ(log.Count("Zone.Enter(Sensor)"), 1);
        if (c.disable)
            zone.GetComponent<BoxCollider>()->enabled = false;
        else
            zone.SetActive(false);
        Steps(1);
        EXPECT_EQ(log.Count("Sensor.Exit(Zone)"), 1);
        EXPECT_EQ(log.Count("Truck.Exit(Zone)"), 1);
        // An inactive object hears nothing; an active one with a disabled collider does.
        EXPECT_EQ(log.Count("Zone.Exit(Sensor)"), c.disable ? 1 : 0);
        Steps(2);
        EXPECT_EQ(log.Count("Sensor.Exit(Zone)"), 1);
        GameObject::Destroy(truck);
        GameObject::Destroy(zone);
        engine.Step(0.001);
    }
}

TEST_F(PhysicsContacts, DestroyingASideSendsTheExitToTheSurvivorAtOnce) {
    GameObject& truck = Truck("Sensor");
    GameObject& zone = Zone();
    MoveTo(truck, {0, 1, 0});
    GameObject::Destroy(zone);
    engine.Step(0.001);  // end of frame: the zone is freed
    EXPECT_EQ(log.Count("Sensor.Exit(Zone)"), 1);
    EXPECT_EQ(log.Count("Truck.Exit(Zone)"), 1);
    EXPECT_EQ(log.Count("Zone.Exit(Sensor)"), 0);
    Steps(3);
    EXPECT_EQ(log.Count("Sensor.Exit(Zone)"), 1);
}

TEST_F(PhysicsContacts, CollisionEnterOnLandingOnceWithUpNormalAndImpactVelocity) {
    GameObject& ground = Ground();
    auto& groundProbe = AddContactProbe(ground, log);
    GameObject& box = Box("Box", {0, 3, 0});
    auto& boxProbe = AddContactProbe(box, log);
    Steps(100);
    EXPECT_EQ(log.Count("Box.Collision(Ground)"), 1);
    EXPECT_EQ(log.Count("Ground.Collision(Box)"), 1);
    ASSERT_EQ(boxProbe.collisions.size(), 1u);
    const Collision& c = boxProbe.collisions[0];
    EXPECT_EQ(c.gameObject, &ground);
    EXPECT_EQ(c.collider, ground.GetComponent<PlaneCollider>());
    EXPECT_GT(c.normal.y, 0.99f) << "from the ground towards the box";
    EXPECT_NEAR(c.point.y, 0.0f, 0.25f);
    // Other minus self: the ground rushes up at the falling box at about sqrt(2 g h).
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.5f), 0.5f);
    ASSERT_EQ(groundProbe.collisions.size(), 1u);
    EXPECT_LT(groundProbe.collisions[0].normal.y, -0.99f);
    EXPECT_LT(groundProbe.collisions[0].relativeVelocity.y, -6.0f);
}

TEST_F(PhysicsContacts, HooksMayDeactivateAndDestroyDuringDelivery) {
    // As a checkpoint does: hides itself and removes the other side on contact.
    struct Consumer : Script {
        void OnTriggerEnter(Collider& other) override {
            gameObject().SetActive(false);
            GameObject::Destroy(other.gameObject());
        }
    };
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.AddComponent<Consumer>();
    for (int i = 0; i < 3; ++i) {
        GameObject& crate = Box("Crate", {0.1f * static_cast<float>(i), 0, 0});
        BodyOf(crate).useGravity = false;
    }
    engine.Step(0.02);
    EXPECT_FALSE(zone.activeSelf());
    engine.Step(0.02);
    // The first hook hid the zone, so the other two pairs of that step reach no script.
    int crates = 0;
    for (const auto& o : GameObject::All()) crates += o->name == "Crate";
    EXPECT_EQ(crates, 2);
    Steps(3);
}

TEST_F(PhysicsContacts, EngineFramesStepThePhysicsAndDeliverContacts) {
    Ground();
    GameObject& box = Box("Box", {0, 2, 0});
    AddContactProbe(box, log);
    engine.StepFor(2.0);
    EXPECT_EQ(log.Count("Box.Collision(Ground)"), 1);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

}  // namespace
}  // namespace kh
