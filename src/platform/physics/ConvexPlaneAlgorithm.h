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
