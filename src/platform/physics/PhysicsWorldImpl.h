#pragma once
// Internal to the physics layer: the Bullet world and the records that tie it to components.
// Game code includes PhysicsWorld.h instead.
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/physics/BulletInclude.h"
#include "platform/physics/CompoundConcaveAlgorithm.h"
#include "platform/physics/ConvexPlaneAlgorithm.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerConcaveAlgorithm.h"

namespace kh {

class CharacterController;
class WheelCollider;
struct RaycastHit;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

enum class ShapeKind : std::uint8_t { Box, Sphere, Mesh, Terrain, Plane, Wheel, Character };
// Where a collider is in Bullet: nowhere, a child of its body's compound, or an object of its own.
enum class Role : std::uint8_t { Out, Child, Static, Trigger, Wheel, Character };
// btCollisionObject user index: what its user pointer points to.
enum : int { kTagBody = 1, kTagCollider = 2 };
// Manifold points farther apart than this are near, not touching.
inline constexpr btScalar kTouching = 0.001f;

// Bullet's step with two of its passes narrowed to the objects that can change. Bullet refreshes
// the bounds of every active object before a step. A static trigger stays active, so that it
// meets sleeping bodies too, but only the sync ever moves it, and the sync refreshes its bounds
// when it does: the step leaves it out.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || (o->isActive() && !o->isStaticObject())) updateSingleAabb(o);
        }
    }
    // Bullet damps and predicts every body, asleep or not. A sleeping body's velocities are
    // zero (Bullet zeroes them each step) and its predicted pose is read only once it is awake,
    // when this runs for it again first: the step leaves it out.
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

struct BodyEntry;
struct ColliderEntry;

// A wheel through one step (PhysicsStep.cpp): its ray and what it met, its suspension's push, and
// its tyre's impulses, solved a few rounds over all the wheels of a body.
struct WheelState {
    btVector3 rayFrom, rayTo;  // from the mount down past the tyre
    btVector3 up;              // the suspension's axis, upwards
    Quaternion rotation;       // the wheel's own, this step
    // The mount in the parent's frame, as worked out from the wheel's pose values and centre at
    // `mountedAt`; it holds while those stay.
    Vector3 mount, mountedCentre;
    std::uint64_t mountedAt = 0;
    bool mounted = false;
    // The steering turn made last, and the angle it is for (no turn at 0).
    float steeredFor = 0;
    Quaternion steerTurn;

    // The ground the ray met, and where.
    bool grounded = false;
    ColliderEntry* ground = nullptr;
    btVector3 contact, groundNormal;
    float contactDistance = 0;  // from the mount down to the contact
    // The suspension's impulse this step and where it acts, from the body's centre of mass.
    btVector3 suspensionImpulse{0, 0, 0}, impulseAt{0, 0, 0};

    // The tyre, while it has ground under it and a body to push.
    bool solvesTyre = false;
    btVector3 forward, sideways;                    // along the ground, unit
    btVector3 contactFromCentre;                    // the contact from the body's centre of mass
    btVector3 gravityGain;                          // the body's velocity gained from gravity this step
    float forwardMass = 0, sidewaysMass = 0;        // the body's effective mass at the contact each way
    float driveImpulse = 0;                         // the motor's, this step
    float resistImpulse = 0;                        // the most the brakes and rolling take
    float forwardGrip = 0, sidewaysGrip = 0;        // the most the tyre holds each way
    float forwardImpulse = 0, sidewaysImpulse = 0;  // given so far this step
    float forwardSlip = 0, sidewaysSlip = 0;        // asked of the grip, 1 at its limit
    // A braked wheel at a standstill holds its spot on the ground: the drift from it is pulled
    // back, so velocity-level tyre impulses cannot let the truck walk away step by step.
    bool anchored = false;
    btVector3 anchor{0, 0, 0};
    float holdSpeed = 0;  // forward speed that pulls the wheel back to its spot
};

struct ColliderEntry {
    Collider* collider = nullptr;
    std::weak_ptr<const bool> alive;
    std::uint32_t id = 0;
    ShapeKind kind = ShapeKind::Box;
    Role role = Role::Out;
    BodyEntry* body = nullptr;  // nearest body up the hierarchy, whatever the role
    // Declared in this order so the object goes before its shape and the shape before its mesh.
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::shared_ptr<const std::vector<float>> terrainHeights;  // what a terrain shape reads
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // What the shape was built from.
    Vector3 shapeSize;
    std::uint32_t shapeVersion = 0;
    bool shapeBuilt = false;
    // Own objects: the world pose pushed last. Children: the pose in the body's frame.
    Vector3 pos;
    Quaternion rot;
    bool posed = false;
    float volume = 0;
    std::unique_ptr<WheelState> wheel;  // a wheel's step, for wheels only
    // A static or trigger collider with no body, or a part of a body's compound (`steady`): its
    // last full sync, so a later sync that finds no pose value up to the root changed since (nor
    // the fields) costs compares only. From a part's body up, only the scale counts: the body's
    // motion does not move the part in its frame.
    struct LastSync {
        std::uint64_t at = 0;       // `PoseClock::Now()` then
        std::uint32_t posedUp = 0;  // the transforms from the collider up whose position and rotation count
        Vector3 centre, size;       // the shape's own fields then
        std::uint32_t version = 0;
        std::uint64_t bodies = 0;  // `bodiesVersion` then
        bool trigger = false;
    } lastSync;
    bool steady = false;

    bool IsTriggerRole() const { return role == Role::Trigger; }
    bool OwnObject() const { return role == Role::Static || role == Role::Trigger || role == Role::Wheel ||
                                    role == Role::Character; }
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    GameObject* object = nullptr;
    std::weak_ptr<const bool> alive;
    std::uint32_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> children;  // compound child index -> collider
    bool active = false;
    bool inWorld = false;
    bool dirty = true;    // compound, mass and centre of mass to rebuild
    bool readd = false;   // flags changed: leave and re-enter the world so pairs are re-filtered
    bool kinematic = false;
    bool hasWheels = false;
    Vector3 com;
    int depth = 0;
    // The pose as pushed or written last, to notice scripts moving the object.
    Vector3 lastLocalPos;
    Quaternion lastLocalRot;
    const Transform* lastParent = nullptr;
    // The object's last placement by WriteBack: the pose and centre of mass it came from and the
    // pose clock after it, so a body that has not moved is not placed again. A ride places it
    // otherwise, so capture forgets this.
    btTransform placedFrom;
    Vector3 placedCom;
    std::uint64_t placedAt = 0;  // 0: none to go by
    Vector3 lastWorldPos;
    Quaternion lastWorldRot;
    bool posed = false;
    // Parameters as in Bullet now.
    float mass = -1, drag = -1, angularDrag = -1, dampingStep = -1;
    int constraints = -1;
    bool useGravity = false, gravitySet = false;
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
    int wheels = 0;  // simulated wheels, counted in this step's wheel casts
    // Riding (PhysicsRiders.cpp): a loose body at rest on a vehicle moves with it, out of the
    // solver, until the forces on it would make it slide or lift.
    BodyEntry* carrier = nullptr;  // the vehicle it rides
    BodyEntry* support = nullptr;  // what it rests on: the carrier or another of its riders
    btTransform rideOffset;        // its centre-of-mass frame in the carrier's
    btVector3 rideNormal{0, 1, 0};  // the support's normal, in the carrier's frame
    float rideFriction = 0;
    btVector3 ridePointVelocity{0, 0, 0};  // the carrier's velocity where it rides, last step
    btVector3 rideAccel{0, 0, 0};          // that spot's acceleration, smoothed over a few steps
    bool rideHit = false;                  // something loose struck it this step
    // Coming to rest on a vehicle: this step's best support and how long it has been at rest.
    BodyEntry* restCarrier = nullptr;
    BodyEntry* restSupport = nullptr;
    btVector3 restNormal{0, 1, 0};
    float restUp = 0, restFriction = 0;
    bool restBlocked = false;
    int restSteps = 0;
    bool Loose() const { return !kinematic && !hasWheels; }
};

// One touching collider pair in a step; `a` has the lower id.
struct Contact {
    std::uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};  // pointing from b towards a
    float depth = 0;
};

// Something a body's wheel rays may meet this step, with its ray test's inputs worked out once
// for all of that body's wheels.
struct NearObject {
    btCollisionObject* object = nullptr;
    ColliderEntry* entry = nullptr;  // null for a body: Bullet's own cast against its compound
    // A lone box or plane is tested by hand: a box from its basis transposed and half extents,
    // a plane from its world normal and constant.
    bool box = false, plane = false;
    btMatrix3x3 inverse = btMatrix3x3::getIdentity();
    btVector3 half{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btScalar constant = 0;
};

enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// A hook to deliver after the step, to one or two objects.
struct ContactEvent {
    EventKind kind = EventKind::TriggerEnter;
    GameObject* target = nullptr;
    GameObject* bodyTarget = nullptr;
    Collider* other = nullptr;
    Collision collision;
};

// Bullet's contact-added hook: friction and bounciness of a new contact from both colliders.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int part0, int index0,
                      const btCollisionObjectWrapper* w1, int part1, int index1);

// Bullet's narrowphase for one pair, which leaves alone a sleeping body in a trigger while
// neither has moved since the pair was last tested: the points that test left stand as they were.
void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
// The same, in the checking mode: a pair left alone is tested all the same, and must still touch
// or not as it did.
void CheckedNearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// Decides which Bullet pairs exist at all (see the rules in PhysicsWorld.h).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorldImpl {
    PhysicsWorldImpl();
    ~PhysicsWorldImpl();

    // Registration and removal.
    void Register(Component& c);
    void Forget(GameObject& obj);
    void Purge();
    void Compact();
    void RefreshAwake();
    void Detach(ColliderEntry& c);
    void RemoveBody(BodyEntry& b, bool componentAlive);
    void DropPairs(const ColliderEntry* c);

    // Pushing the scene into Bullet; safe to call at any time. SyncBody and PushBodyPose serve
    // Sync's loops only, inlined there: they visit every awake body each step.
    void Sync();
    inline void SyncBody(BodyEntry& b);
    void SyncCollider(ColliderEntry& c);
    void PlaceCollider(ColliderEntry& c);  // its pose, pushed when it changed
    bool BuildShape(ColliderEntry& c);
    void RebuildBody(BodyEntry& b);
    inline void PushBodyPose(BodyEntry& b);
    BodyEntry* FindOwner(const GameObject& obj) const;

    // The step.
    void Step(float dt);
    inline void ApplyCommands(BodyEntry& b, float dt);  // inlined into the step's loop over the awake bodies
    // Riders: the load and inertia of each on its carrier, releases, captures after the step.
    void CarryRiders(float dt);
    void FollowCarriers();
    void SettleRiders();
    void Capture(BodyEntry& r, BodyEntry& carrier);
    void Release(BodyEntry& r);
    // The wheel step: cast every wheel, then each one's suspension push and tyre set-up,
    // then the tyre impulses of all wheels together.
    void StepWheels(float dt);
    void AimWheel(ColliderEntry& c);
    void GatherNearWheels(const BodyEntry& b);
    void CastWheel(ColliderEntry& c);
    void SpinFreeWheel(ColliderEntry& c, float dt);
    float SuspensionLoad(ColliderEntry& c, float dt);
    void LoadWheel(ColliderEntry& c, float dt);
    void HoldWheel(ColliderEntry& c, float vf, float dt);
    void SolveTyres();
    void WriteBack();
    // Puts a body's object where its centre-of-mass frame `T` is, and remembers that pose.
    // Inline: every awake body and rider goes through it each step.
    static void PlaceObject(BodyEntry& b, const btTransform& T);
    void Collect();
    void BuildEvents();
    void AddSide(EventKind kind, const ColliderEntry& self, const ColliderEntry& other, const Contact* c,
                 bool selfIsA);
    void Deliver();

    // Queries.
    // The collider behind a Bullet object and, for a body, its compound child index.
    static ColliderEntry* Resolve(const btCollisionObject* o, int part);
    bool CastRay(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers,
                 const BodyEntry* ignore, RaycastHit& hit, ColliderEntry** hitEntry);
    // A wheel's ray of body `b` against `nearWheels` only (one broadphase walk a body for all its wheels):
    // the ground it meets, the fraction of the ray to it and its unit normal.
    ColliderEntry* CastWheelRay(const BodyEntry& b, const btVector3& from, const btVector3& to, btScalar& fraction,
                                btVector3& normal);
    // Adds `o` to `near` when a wheel ray of body `b` could hit it, as CastRay's filter decides.
    static void OfferNear(const BodyEntry& b, btCollisionObject* o, std::vector<NearObject>& near);
    int MoveCharacter(CharacterController& cc, const Vector3& motion);

    // Bullet's default pools (4,096 manifolds and algorithms, some megabytes cleared at every
    // scene load) are far beyond a scene's pairs; past the pools it allocates as needed.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    // The plane shortcuts outlive the dispatcher that points at them.
    ConvexPlaneAlgorithm::CreateFunc convexPlane, planeConvex;
    CompoundPlaneAlgorithm::CreateFunc compoundPlane, planeCompound;
    CompoundConcaveAlgorithm::CreateFunc compoundConcave, concaveCompound;
    TriggerConcaveAlgorithm::CreateFunc convexConcave, concaveConvex;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btVector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<BodyEntry>> bodies;         // registration order
    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // registration order
    std::vector<ColliderEntry*> wheels;  // the simulated wheels, listed at each sync
    std::vector<NearObject> nearWheels;  // what one body's wheel rays may meet this step
    std::vector<const btDbvtNode*> nearStack;  // the broadphase walk that finds them
    std::unordered_map<const GameObject*, BodyEntry*> bodyByObject;
    std::unordered_map<const Component*, ColliderEntry*> colliderByComponent;
    // What the per-step work visits: every entry but those out of the world on inactive
    // objects (most of a scene: other levels, loads not shown). They stay out until some
    // activation changes, so the lists are made again only then, or when entries come or go.
    std::vector<ColliderEntry*> awakeColliders;
    std::vector<BodyEntry*> awakeBodies;
    std::uint64_t awakeEpoch = 0;
    bool awakeStale = true;
    // The awake colliders that were not calm after the last walk over them all (wheels, triggers
    // on bodies, ...), in the awake list's order, and what that walk saw of the clocks that
    // tell the calm ones may have something to do.
    std::vector<ColliderEntry*> restless;
    std::uint64_t walkedBodies = 0, walkedFields = 0, walkedPoses = 0;
    bool walkAll = true;  // the awake list was made again since
    // No entry erased since the awake list was made: it holds every collider that a sync gave
    // a body (syncs reach only the listed ones), so a body's removal need not look further.
    bool awakeListed = false;
    bool garbage = false;              // entries forgotten, to be erased before the next walk
    std::uint64_t deathsSeen = ~0ull;  // engine objects destroyed as of the last purge
    std::uint32_t nextId = 1;
    std::uint64_t bodiesVersion = 0;  // counts bodies registered and removed: owners may change
    bool structureChanged = false;
    int maxDepth = 0;
    bool riding = true;  // loose bodies at rest on a vehicle may ride it

    // The checking mode (PhysicsCheck.cpp): each shortcut's full path runs beside it.
    bool checking = CheckingByDefault();
    static bool CheckingByDefault();
    [[noreturn]] static void Differs(const char* shortcut, const char* object, const char* what);
    void CheckSync();
    void CheckUnplaced(BodyEntry& b);
    static void CheckUntested(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void CheckRide(const BodyEntry& r, const btTransform& T, const btVector3& v);

    std::vector<Contact> current, previous;
    std::vector<ContactEvent> events;
    bool delivering = false;
    bool stepping = false;  // the sync at the start of a step, before Bullet's own bounds update
    float lastStep = 0.02f;
    float wheelGravity = 0;  // gravity's strength, for this step's wheels
    // The steering turn made last, and the angle it is for (no turn at 0).
    float steerMadeFor = 0;
    Quaternion steerMade;
};

inline void PhysicsWorldImpl::PlaceObject(BodyEntry& b, const btTransform& T) {
    const Quaternion q = FromBt(T.getRotation());
    Transform& t = b.rb->transform();
    // A finite turn of a zero offset is +0 on each axis, which leaves the origin's bits as they
    // are: a body centred on its object (a crate, a sack) skips the turn.
    const bool centred = SameBits(b.com, Vector3::zero()) && std::isfinite(q.x + q.y + q.z + q.w);
    t.SetPosition(centred ? FromBt(T.getOrigin()) : FromBt(T.getOrigin()) - q * b.com);
    t.SetRotation(q);
    // As written here, so the next sync can tell a script's move from this one.
    b.lastLocalPos = t.localPosition;
    b.lastLocalRot = t.localRotation;
    b.lastParent = t.parent();
}

}  // namespace kh
