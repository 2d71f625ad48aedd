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
    return new (mem) ConvexPlaneAlgorithm(ci, body0, body1, m_swapped, perturbations, minimumPoints);
}

}  // namespace kh
