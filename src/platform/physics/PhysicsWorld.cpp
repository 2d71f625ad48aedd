#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace kh {

// ---- the public face ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) { RegisterLiving(); }

// Objects built before the world was made still take part.
void PhysicsWorld::RegisterLiving() {
    if (Engine* e = Engine::CurrentOrNull())
        for (const auto& o : e->objects())
            for (const auto& c : o->components()) impl_->Register(*c);
}

void PhysicsWorld::SceneSwitched() {
    // A body kept across the load keeps its world: Bullet holds its motion.
    if (Engine* e = Engine::CurrentOrNull())
        for (const auto& o : e->objects())
            for (const auto& c : o->components())
                if (c->As<Rigidbody>() || c->As<Collider>()) return;
    // The world's settings outlive it: only what the bodies left behind goes.
    const Vector3 g = gravity();
    const bool ride = riding(), check = checking();
    impl_ = std::make_unique<PhysicsWorldImpl>();
    SetGravity(g);
    SetRiding(ride);
    SetChecking(check);
    RegisterLiving();
}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? dynamic_cast<PhysicsWorld*>(e->physics()) : nullptr;
}

void PhysicsWorld::Simulate(float fixedDeltaTime) { impl_->Step(fixedDeltaTime); }
void PhysicsWorld::ComponentAdded(Component& c) { impl_->Register(c); }
void PhysicsWorld::Forget(GameObject& obj) { impl_->Forget(obj); }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->gravity = ToBt(g);
    for (auto& b : impl_->bodies) b->gravitySet = false;
}

void PhysicsWorld::SetRiding(bool on) {
    impl_->riding = on;
    if (on) return;
    for (auto& b : impl_->bodies)
        if (b->carrier) impl_->Release(*b);
}

bool PhysicsWorld::riding() const { return impl_->riding; }

void PhysicsWorld::SetChecking(bool on) {
    impl_->checking = on;
    impl_->dispatcher.setNearCallback(on ? &CheckedNearPair : &NearPair);
}

bool PhysicsWorld::checking() const { return impl_->checking; }

int PhysicsWorld::riders() const {
    return static_cast<int>(
        std::count_if(impl_->bodies.begin(), impl_->bodies.end(), [](const auto& b) { return b->carrier != nullptr; }));
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, RaycastHit& hit) {
    const Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0)) return false;
    // An endless ray still needs an end point; far beyond any scene.
    const float length = std::min(maxDistance, 1.0e6f);
    impl_->Sync();
    if (!impl_->CastRay(ToBt(origin), ToBt(origin + dir * length), layerMask, hitTriggers, nullptr, hit, nullptr))
        return false;
    hit.distance = Vector3::Distance(origin, hit.point);
    return true;
}

int PhysicsWorld::MoveCharacter(CharacterController& controller, const Vector3& motion) {
    return impl_->MoveCharacter(controller, motion);
}

// ---- Bullet set-up ------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
    // One new contact point per step lets a box landing flat tip over its first corner;
    // perturbed extra points give it a whole face at once.
    constexpr int kPerturbations = 3, kMinimumPoints = 3;
    config.setPlaneConvexMultipointIterations(kPerturbations, kMinimumPoints);
    convexPlane.perturbations = planeConvex.perturbations = kPerturbations;
    convexPlane.minimumPoints = planeConvex.minimumPoints = kMinimumPoints;
    planeConvex.m_swapped = true;
    for (int type = 0; type < MAX_BROADPHASE_COLLISION_TYPES; ++type)
        if (btBroadphaseProxy::isConvex(type)) {
            dispatcher.registerCollisionCreateFunc(type, STATIC_PLANE_PROXYTYPE, &convexPlane);
            dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, type, &planeConvex);
        }
    planeCompound.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, STATIC_PLANE_PROXYTYPE, &compoundPlane);
    dispatcher.registerCollisionCreateFunc(STATIC_PLANE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, &planeCompound);
    concaveCompound.m_swapped = true;
    for (int type : {TERRAIN_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, type, &compoundConcave);
        dispatcher.registerCollisionCreateFunc(type, COMPOUND_SHAPE_PROXYTYPE, &concaveCompound);
    }
    // Bullet's own convex-against-triangles algorithm, the same for every such pair, stays for
    // solid pairs; a trigger against triangles only asks whether it touches.
    convexConcave.solid = config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, TERRAIN_SHAPE_PROXYTYPE);
    concaveConvex.solid = config.getCollisionAlgorithmCreateFunc(TERRAIN_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    concaveConvex.m_swapped = true;
    for (int type = 0; type < MAX_BROADPHASE_COLLISION_TYPES; ++type)
        if (btBroadphaseProxy::isConvex(type))
            for (int triangles : {TERRAIN_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE}) {
                dispatcher.registerCollisionCreateFunc(type, triangles, &convexConcave);
                dispatcher.registerCollisionCreateFunc(triangles, type, &concaveConvex);
            }
    // A moving object's broadphase bounds reach a step's travel ahead, so a truck at speed is
    // not re-inserted into the tree (and its pairs searched anew) at every step.
    broadphase.m_prediction = 2;
    world.setGravity(gravity);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Poses are pushed and read by hand; Bullet must not interpolate between steps.
    world.setLatencyMotionStateInterpolation(false);
    world.setForceUpdateAllAabbs(false);
    dispatcher.setNearCallback(checking ? &CheckedNearPair : &NearPair);
    // Every body asks for it (CF_CUSTOM_MATERIAL_CALLBACK): contacts combine both colliders' materials.
    gContactAddedCallback = &CombineMaterials;
    current.reserve(64);
    previous.reserve(64);
    events.reserve(128);
    nearWheels.reserve(32);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // The components may be gone already: touch only Bullet objects here.
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object.get());
}

namespace {
struct Side {
    const BodyEntry* body = nullptr;
    bool dynamicBody = false;
    bool trigger = false;
    bool wheel = false;
    bool character = false;
};

Side Classify(const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    Side s;
    if (o->getUserIndex() == kTagBody) {
        s.body = static_cast<const BodyEntry*>(o->getUserPointer());
        s.dynamicBody = !s.body->kinematic;
    } else if (o->getUserIndex() == kTagCollider) {
        const auto* c = static_cast<const ColliderEntry*>(o->getUserPointer());
        s.trigger = c->role == Role::Trigger;
        s.wheel = c->role == Role::Wheel;
        s.character = c->role == Role::Character;
        if (s.trigger || s.wheel) s.body = c->body;
    }
    return s;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Side a = Classify(p0), b = Classify(p1);
    if (a.body && a.body == b.body) return false;  // parts of one body never touch each other
    if (a.wheel || b.wheel) return a.wheel ? b.trigger : a.trigger;
    if (a.trigger || b.trigger) return a.body || b.body || a.character || b.character;
    return a.dynamicBody || b.dynamicBody;
}

// ---- registration and removal -------------------------------------------------------------

void PhysicsWorldImpl::Register(Component& c) {
    if (auto* rb = c.As<Rigidbody>()) {
        GameObject* obj = &rb->gameObject();
        if (bodyByObject.count(obj)) {
            Log::Format("Rigidbody on \"{}\" ignored: the object already has one", obj->name);
            return;
        }
        auto b = std::make_unique<BodyEntry>();
        b->rb = rb;
        b->object = obj;
        b->alive = rb->Watch();
        b->id = nextId++;
        bodyByObject.emplace(obj, b.get());
        ++bodiesVersion;
        bodies.push_back(std::move(b));
        awakeStale = true;
        return;
    }
    auto* col = c.As<Collider>();
    if (!col) return;
    ShapeKind kind;
    if (c.As<WheelCollider>())
        kind = ShapeKind::Wheel;
    else if (c.As<CharacterController>())
        kind = ShapeKind::Character;
    else if (c.As<BoxCollider>())
        kind = ShapeKind::Box;
    else if (c.As<SphereCollider>())
        kind = ShapeKind::Sphere;
    else if (c.As<MeshCollider>())
        kind = ShapeKind::Mesh;
    else if (c.As<TerrainCollider>())
        kind = ShapeKind::Terrain;
    else if (c.As<PlaneCollider>())
        kind = ShapeKind::Plane;
    else
        return;  // a collider kind this world does not simulate
    auto e = std::make_unique<ColliderEntry>();
    e->collider = col;
    e->alive = col->Watch();
    e->id = nextId++;
    e->kind = kind;
    if (kind == ShapeKind::Wheel) e->wheel = std::make_unique<WheelState>();
    colliderByComponent.emplace(col, e.get());
    colliders.push_back(std::move(e));
    awakeStale = true;
}

void PhysicsWorldImpl::DropPairs(const ColliderEntry* c) {
    auto refers = [c](const Contact& p) { return p.a == c || p.b == c; };
    std::erase_if(previous, refers);
    std::erase_if(current, refers);
}

void PhysicsWorldImpl::Detach(ColliderEntry& c) {
    if (c.body && c.body->carrier) Release(*c.body);  // its shape is in the vehicle's compound
    if (c.role == Role::Child && c.body && c.body->compound) {
        // The compound must not keep a pointer to a shape that is about to go.
        c.body->compound->removeChildShape(c.shape.get());
        std::erase(c.body->children, &c);
        c.body->dirty = true;
    }
    if (c.inWorld) {
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    c.steady = false;
    c.role = Role::Out;
}

void PhysicsWorldImpl::RemoveBody(BodyEntry& b, bool componentAlive) {
    (void)componentAlive;
    if (b.carrier) Release(b);
    for (auto& r : bodies)
        if (r->carrier == &b) Release(*r);
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
    auto unhook = [&](ColliderEntry& c) {
        if (c.body != &b) return;
        if (c.role == Role::Trigger || c.role == Role::Wheel) {
            if (c.inWorld) world.removeCollisionObject(c.object.get());
            c.inWorld = false;
        }
        if (c.role != Role::Static && c.role != Role::Character) c.role = Role::Out;
        c.body = nullptr;
        if (c.collider && !c.alive.expired()) c.collider->SetAttachedRigidbody(nullptr);
    };
    // The awake list keeps the registration order, so the colliders go in the same order.
    if (awakeListed)
        for (ColliderEntry* c : awakeColliders) unhook(*c);
    else
        for (auto& c : colliders) unhook(*c);
    b.children.clear();
    bodyByObject.erase(b.object);
    ++bodiesVersion;
}

void PhysicsWorldImpl::Purge() {
    if (delivering) return;  // entries stay valid while hooks run; dropped at the next sync
    // Nothing destroyed since the last look: every entry's component still lives.
    if (deathsSeen == EngineObject::Deaths()) return;
    deathsSeen = EngineObject::Deaths();
    for (auto& c : colliders)
        if (c->collider && c->alive.expired()) {
            DropPairs(c.get());
            Detach(*c);
            colliderByComponent.erase(c->collider);
            c->collider = nullptr;
            garbage = true;
        }
    for (auto& b : bodies)
        if (b->rb && b->alive.expired()) {
            RemoveBody(*b, false);
            b->rb = nullptr;
            garbage = true;
        }
}

void PhysicsWorldImpl::Compact() {
    if (!garbage) return;
    garbage = false;
    awakeStale = true;
    awakeListed = false;
    std::erase_if(colliders, [](const auto& c) { return c->collider == nullptr; });
    std::erase_if(bodies, [](const auto& b) { return b->rb == nullptr; });
}

void PhysicsWorldImpl::RefreshAwake() {
    if (!awakeStale && awakeEpoch == GameObject::ActivationEpoch()) return;
    awakeStale = false;
    awakeEpoch = GameObject::ActivationEpoch();
    walkAll = true;
    awakeColliders.clear();
    for (auto& c : colliders)
        if (c->role != Role::Out || c->body || c->collider->gameObject().activeInHierarchy())
            awakeColliders.push_back(c.get());
    awakeListed = true;
    awakeBodies.clear();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (b.inWorld || b.carrier || b.object->activeInHierarchy()) {
            awakeBodies.push_back(&b);
            continue;
        }
        // What a sync and a step would have left on it while it slept.
        b.active = b.hasWheels = false;
        b.wheels = 0;
        b.restCarrier = b.restSupport = nullptr;
        b.restUp = 0;
        b.restBlocked = false;
    }
}

void PhysicsWorldImpl::Forget(GameObject& obj) {
    Purge();
    // The surviving side of each trigger pair hears the exit now, while this side still exists.
    events.clear();
    for (const Contact& p : previous) {
        if (!p.trigger) continue;
        const bool aGone = &p.a->collider->gameObject() == &obj;
        const bool bGone = &p.b->collider->gameObject() == &obj;
        if (aGone && !bGone) AddSide(EventKind::TriggerExit, *p.b, *p.a, nullptr, false);
        if (bGone && !aGone) AddSide(EventKind::TriggerExit, *p.a, *p.b, nullptr, true);
    }
    // Its entries are found from its components; erasing waits for the next sync, so a scene
    // torn down object by object costs one pass over the lists, not one an object.
    for (const auto& comp : obj.components()) {
        auto it = colliderByComponent.find(comp.get());
        if (it == colliderByComponent.end()) continue;
        ColliderEntry* c = it->second;
        DropPairs(c);
        Detach(*c);
        c->collider = nullptr;
        colliderByComponent.erase(it);
        garbage = true;
    }
    if (auto it = bodyByObject.find(&obj); it != bodyByObject.end()) {
        BodyEntry* b = it->second;
        RemoveBody(*b, true);
        b->rb = nullptr;
        garbage = true;
    }
    Deliver();
}

}  // namespace kh
