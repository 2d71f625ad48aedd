#pragma once
// A trigger against static triangles (the terrain's height field, a mesh). A trigger only asks
// whether it touches, so the first triangle that does answers, by GJK's distance alone. Bullet's
// own way finds every contact with every triangle under the trigger's bounds, and one sunk into
// the ground (a traffic car's stopper) sends each of them through EPA's penetration search.
#include "platform/physics/BulletInclude.h"

namespace kh {

// A height field's shape as Bullet has it, which also tells the range of its heights over part
// of the grid, from the samples themselves: a shape wholly above or below that range touches none
// of the triangles there, and Bullet's walk over them (each corner a virtual call) is not needed.
class HeightGridShape : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
    // Whether the heights under the local box lo..hi (the shape's own frame, scaling applied)
    // reach into its height range; false where the box lies off the grid.
    bool Reaches(const btVector3& lo, const btVector3& hi) const;
};

class TriggerConcaveAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                            const btCollisionObjectWrapper* body1, bool swapped);
    ~TriggerConcaveAlgorithm() override;
    TriggerConcaveAlgorithm(const TriggerConcaveAlgorithm&) = delete;
    TriggerConcaveAlgorithm& operator=(const TriggerConcaveAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    // Where `convex` (posed at `convexT` in the triangles' own frame) touches a triangle of
    // `concave`, margins included, as Bullet's contacts count them: a point on the triangle, its
    // normal towards the convex shape and the distance (0 or less). False when none does.
    struct Touch {
        btVector3 point{0, 0, 0}, normal{0, 1, 0};
        btScalar distance = 0;
    };
    static bool Touches(const btConvexShape& convex, const btTransform& convexT, const btConcaveShape& concave,
                        Touch& touch);

    // Pairs with a contact response keep Bullet's own algorithm (`solid`).
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* solid = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_ = false;  // the triangles come first
};

}  // namespace kh
