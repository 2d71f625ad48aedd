#pragma once
// A compound against static triangles (the terrain's height field, a road's mesh): their bounds
// cover the whole course, so Bullet tries every part of the compound (a truck's boxes and the
// load riding on it) against them every step. While no triangle comes near the compound's own
// bounds no part can touch one, and none is tried.
#include "platform/physics/BulletInclude.h"

namespace kh {

class CompoundConcaveAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CompoundConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                             const btCollisionObjectWrapper* body1, bool swapped);
    ~CompoundConcaveAlgorithm() override;
    CompoundConcaveAlgorithm(const CompoundConcaveAlgorithm&) = delete;
    CompoundConcaveAlgorithm& operator=(const CompoundConcaveAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (inner_) inner_->getAllContactManifolds(manifolds);
    }

    // Whether a triangle of `concave` (posed at `concaveT`) reaches into the world box lo..hi.
    static bool TriangleNear(const btConcaveShape& concave, const btTransform& concaveT, const btVector3& lo,
                             const btVector3& hi);

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    void DropInner();

    btCompoundCollisionAlgorithm* inner_ = nullptr;  // Bullet's own, while a triangle is near
    bool swapped_ = false;                           // the triangles come first
};

}  // namespace kh
