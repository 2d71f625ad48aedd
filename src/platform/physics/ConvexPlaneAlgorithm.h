#pragma once
// Convex shape against a plane, as Bullet does it, without the perturbed extra queries for a
// shape too far above the plane for any of them to touch: those cost three transforms and
// support queries for every box of a compound and every rider on a truck, every step.
#include "platform/physics/BulletInclude.h"

namespace kh {

class ConvexPlaneAlgorithm : public btConvexPlaneCollisionAlgorithm {
public:
    ConvexPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1, bool swapped, int perturbations, int minimumPoints);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        int perturbations = 3;
        int minimumPoints = 3;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // owned by the base, kept for the early way out
    bool swapped_ = false;
};

}  // namespace kh

namespace kh {

// A compound against a plane: the plane's bounds are endless, so Bullet tries every part of
// the compound (a truck's boxes and the load riding on it) every step. While the compound's
// own bounds stay clear of the plane no part can touch it, and none is tried.
class CompoundPlaneAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CompoundPlaneAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                           const btCollisionObjectWrapper* body1, bool swapped);
    ~CompoundPlaneAlgorithm() override;
    CompoundPlaneAlgorithm(const CompoundPlaneAlgorithm&) = delete;
    CompoundPlaneAlgorithm& operator=(const CompoundPlaneAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (inner_) inner_->getAllContactManifolds(manifolds);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    void DropInner();

    btCompoundCollisionAlgorithm* inner_ = nullptr;  // Bullet's own, while the compound is near the plane
    bool swapped_ = false;                           // the plane comes first
};

}  // namespace kh
