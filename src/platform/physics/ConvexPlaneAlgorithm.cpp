#include "platform/physics/ConvexPlaneAlgorithm.h"

#include <new>

namespace kh {

// Bullet pools its algorithms in blocks sized for its largest one.
static_assert(sizeof(ConvexPlaneAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));

ConvexPlaneAlgorithm::ConvexPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                           const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           bool swapped, int perturbations, int minimumPoints)
    : btConvexPlaneCollisionAlgorithm(nullptr, ci, body0, body1, swapped, perturbations, minimumPoints),
      swapped_(swapped) {
    btManifoldArray owned;
    getAllContactManifolds(owned);
    if (owned.size() == 1) manifold_ = owned[0];
}

void ConvexPlaneAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                            const btDispatcherInfo& info, btManifoldResult* result) {
    if (manifold_) {
        const btCollisionObjectWrapper* convexWrap = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* planeWrap = swapped_ ? body0 : body1;
        const auto* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
        const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
        const btTransform& planeT = planeWrap->getWorldTransform();
        const btTransform& convexT = convexWrap->getWorldTransform();
        const btVector3 normal = planeT.getBasis() * plane->getPlaneNormal();
        const btVector3 lowest = convexT(convex->localGetSupportingVertex(convexT.getBasis().transpose() * -normal));
        const btScalar distance = normal.dot(lowest - planeT.getOrigin()) - plane->getPlaneConstant();
        // A perturbed query turns the shape about its origin by at most this far at its rim
        // (the angle is the breaking threshold over the radius, or less).
        const btScalar reach = gContactBreakingThreshold + SIMD_EPSILON;
        if (distance >= manifold_->getContactBreakingThreshold() + reach) {
            // No contact now: drop the stale points, as the full query would.
            result->setPersistentManifold(manifold_);
            if (manifold_->getNumContacts()) result->refreshContactPoints();
            return;
        }
    }
    btConvexPlaneCollisionAlgorithm::processCollision(body0, body1, info, result);
}

btCollisionAlgorithm* ConvexPlaneAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexPlaneAlgorithm));
    // A trigger only asks whether it touches: the deepest point tells, the perturbed extra
    // points that give a resting box its face are of no use to it.
    const bool sensor = !body0->getCollisionObject()->hasContactResponse() ||
                        !body1->getCollisionObject()->hasContactResponse();
    return new (mem) ConvexPlaneAlgorithm(ci, body0, body1, m_swapped, perturbations, sensor ? 0 : minimumPoints);
}

}  // namespace kh

namespace kh {

static_assert(sizeof(CompoundPlaneAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));

CompoundPlaneAlgorithm::CompoundPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {}

CompoundPlaneAlgorithm::~CompoundPlaneAlgorithm() { DropInner(); }

void CompoundPlaneAlgorithm::DropInner() {
    if (!inner_) return;
    inner_->~btCompoundCollisionAlgorithm();  // its parts' algorithms give their contacts back
    m_dispatcher->freeCollisionAlgorithm(inner_);
    inner_ = nullptr;
}

void CompoundPlaneAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                              btManifoldResult* result) {
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* planeWrap = swapped_ ? body0 : body1;
    const auto* plane = static_cast<const btStaticPlaneShape*>(planeWrap->getCollisionShape());
    const btTransform& planeT = planeWrap->getWorldTransform();
    btVector3 lo, hi;
    compoundWrap->getCollisionShape()->getAabb(compoundWrap->getWorldTransform(), lo, hi);
    const btVector3 normal = planeT.getBasis() * plane->getPlaneNormal();
    // The corner of the bounds deepest towards the plane.
    const btVector3 corner(normal.x() > 0 ? lo.x() : hi.x(), normal.y() > 0 ? lo.y() : hi.y(),
                           normal.z() > 0 ? lo.z() : hi.z());
    const btScalar distance = normal.dot(corner - planeT.getOrigin()) - plane->getPlaneConstant();
    // A part's contacts start within the breaking threshold; its perturbed queries reach as
    // far again (see ConvexPlaneAlgorithm).
    if (distance > 2 * gContactBreakingThreshold + SIMD_EPSILON) {
        DropInner();
        return;
    }
    if (!inner_) {
        btCollisionAlgorithmConstructionInfo ci;
        ci.m_dispatcher1 = m_dispatcher;
        void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btCompoundCollisionAlgorithm));
        inner_ = new (mem) btCompoundCollisionAlgorithm(ci, body0, body1, swapped_);
    }
    inner_->processCollision(body0, body1, info, result);
}

btCollisionAlgorithm* CompoundPlaneAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPlaneAlgorithm));
    return new (mem) CompoundPlaneAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace kh
