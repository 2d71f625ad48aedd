// Contacts of a step: read from Bullet's manifolds after the step, compared with the previous
// step's pairs, and delivered to scripts only once Bullet is done.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace kh {

namespace {

Vector3 PointVelocity(const ColliderEntry& c, const btVector3& point) {
    const BodyEntry* b = c.body;
    if (!b || !b->inWorld || c.role == Role::Static || c.role == Role::Character) return Vector3::zero();
    const btVector3 rel = point - b->body->getCenterOfMassPosition();
    return FromBt(b->preLinear + b->preAngular.cross(rel));
}
}  // namespace

ColliderEntry* PhysicsWorldImpl::Resolve(const btCollisionObject* o, int part) {
    if (o->getUserIndex() == kTagCollider) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != kTagBody) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    if (part >= 0 && static_cast<std::size_t>(part) < b->children.size())
        return b->children[static_cast<std::size_t>(part)];
    return b->children.size() == 1 ? b->children[0] : nullptr;
}

bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    const ColliderEntry* c0 = PhysicsWorldImpl::Resolve(w0->getCollisionObject(), index0);
    const ColliderEntry* c1 = PhysicsWorldImpl::Resolve(w1->getCollisionObject(), index1);
    const PhysicsMaterial m0 = c0 ? c0->collider->material : PhysicsMaterial{};
    const PhysicsMaterial m1 = c1 ? c1->collider->material : PhysicsMaterial{};
    point.m_combinedFriction = std::sqrt(std::max(0.0f, m0.friction) * std::max(0.0f, m1.friction));
    point.m_combinedRestitution = std::clamp(std::max(m0.bounciness, m1.bounciness), 0.0f, 1.0f);
    return true;
}

namespace {
// What a test of a sleeping body against a trigger saw of the two, or 0 for any other pair: the
// trigger's revision (each pose or shape it is given counts) and that of the body's compound
// (parts added, removed or moved). The body's own revision also counts the velocities Bullet
// zeroes at every step of its sleep, so it cannot serve; but a sleeping body is not integrated,
// a script that moves it wakes it, and a new shape gives it new pairs.
static_assert(sizeof(std::uintptr_t) == 8, "a pair's stamp packs two 32-bit revisions into its spare word");
std::uintptr_t RestingStamp(const btCollisionObject* o0, const btCollisionObject* o1) {
    if (o0->getUserIndex() == kTagBody) std::swap(o0, o1);
    if (o0->getUserIndex() != kTagCollider || o1->getUserIndex() != kTagBody || o1->isActive()) return 0;
    if (static_cast<const ColliderEntry*>(o0->getUserPointer())->role != Role::Trigger) return 0;
    const btCollisionShape* shape = o1->getCollisionShape();
    const int parts = shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    return (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(o0->getUpdateRevisionInternal())) << 32) |
           (static_cast<std::uintptr_t>(static_cast<std::uint32_t>(parts)) << 1) | 1u;
}

template <bool check>
void NearPairOf(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const std::uintptr_t stamp = RestingStamp(o0, o1);
    // Bullet leaves the pair's spare word to its user and clears it with each new pair.
    if (stamp != 0 && pair.m_algorithm && reinterpret_cast<std::uintptr_t>(pair.m_internalInfo1) == stamp) {
        if constexpr (check) PhysicsWorldImpl::CheckUntested(pair, dispatcher, info);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    pair.m_internalInfo1 = reinterpret_cast<void*>(stamp);  // NOLINT(performance-no-int-to-ptr): a stamp, never dereferenced
}

}  // namespace

void NearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    NearPairOf<false>(pair, dispatcher, info);
}

void CheckedNearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    NearPairOf<true>(pair, dispatcher, info);
}

void PhysicsWorldImpl::Collect() {
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold's points mostly share one pair: each keeps only its deepest point of a pair
        // (the first of equals), as the sort below would, so the sort has fewer to order.
        const std::size_t manifoldStart = current.size();
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouching) continue;
            ColliderEntry* c0 = Resolve(m->getBody0(), pt.m_index0);
            ColliderEntry* c1 = Resolve(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Contact k;
            const bool swap = c1->id < c0->id;
            k.a = swap ? c1 : c0;
            k.b = swap ? c0 : c1;
            k.normal = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;  // Bullet's points from body1 to body0
            k.key = (static_cast<std::uint64_t>(k.a->id) << 32) | k.b->id;
            k.trigger = c0->role == Role::Trigger || c1->role == Role::Trigger || c0->role == Role::Wheel ||
                        c1->role == Role::Wheel;
            k.point = pt.getPositionWorldOnB();
            k.depth = -pt.getDistance();
            auto same = std::find_if(current.begin() + static_cast<std::ptrdiff_t>(manifoldStart), current.end(),
                                     [&k](const Contact& x) { return x.key == k.key; });
            if (same == current.end())
                current.push_back(k);
            else if (k.depth > same->depth)
                *same = k;
        }
    }
    // Pair order, not Bullet's manifold order, decides the order of the hooks.
    std::sort(current.begin(), current.end(), [](const Contact& x, const Contact& y) {
        return x.key != y.key ? x.key < y.key : x.depth > y.depth;
    });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                  current.end());
}

void PhysicsWorldImpl::AddSide(EventKind kind, const ColliderEntry& self, const ColliderEntry& other,
                               const Contact* c, bool selfIsA) {
    ContactEvent e;
    e.kind = kind;
    e.target = &self.collider->gameObject();
    e.bodyTarget = self.body && self.body->object != e.target ? self.body->object : nullptr;
    e.other = other.collider;
    if (kind == EventKind::CollisionEnter && c) {
        e.collision.collider = other.collider;
        e.collision.gameObject = &other.collider->gameObject();
        e.collision.point = FromBt(c->point);
        e.collision.normal = FromBt(selfIsA ? c->normal : -c->normal);
        e.collision.relativeVelocity = PointVelocity(other, c->point) - PointVelocity(self, c->point);
    }
    events.push_back(e);
}

void PhysicsWorldImpl::BuildEvents() {
    events.clear();
    auto both = [this](EventKind kind, const Contact& p) {
        AddSide(kind, *p.a, *p.b, &p, true);
        AddSide(kind, *p.b, *p.a, &p, false);
    };
    auto enter = [&](const Contact& p) { both(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p); };
    auto exit = [&](const Contact& p) {
        if (p.trigger) both(EventKind::TriggerExit, p);
    };
    std::size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && previous[i].key < current[j].key)) {
            exit(previous[i++]);
        } else if (i == previous.size() || current[j].key < previous[i].key) {
            enter(current[j++]);
        } else {
            const Contact& was = previous[i++];
            const Contact& now = current[j++];
            if (was.trigger != now.trigger) {
                exit(was);
                enter(now);
            } else if (now.trigger) {
                both(EventKind::TriggerStay, now);
            }
        }
    }
    previous.swap(current);
}

void PhysicsWorldImpl::Deliver() {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || events.empty()) {
        events.clear();
        return;
    }
    delivering = true;
    for (const ContactEvent& e : events) {
        auto send = [&](GameObject& target) {
            switch (e.kind) {
                case EventKind::TriggerEnter: engine->SendTriggerEnter(target, *e.other); break;
                case EventKind::TriggerStay: engine->SendTriggerStay(target, *e.other); break;
                case EventKind::TriggerExit: engine->SendTriggerExit(target, *e.other); break;
                case EventKind::CollisionEnter: engine->SendCollisionEnter(target, e.collision); break;
            }
        };
        send(*e.target);
        if (e.bodyTarget) send(*e.bodyTarget);
    }
    delivering = false;
    events.clear();
}

}  // namespace kh
