#include "platform/physics/CompoundConcaveAlgorithm.h"

#include <new>

namespace kh {

namespace {

// Stops looking at the first triangle whose bounds meet the box (Bullet's walk cannot be
// cut short, but the rest of it then costs a flag test a triangle).
struct AnyTriangle : btTriangleCallback {
    btVector3 lo, hi;
    bool found = false;
    void processTriangle(btVector3* t, int, int) override {
        if (found) return;
        btVector3 tlo = t[0], thi = t[0];
        tlo.setMin(t[1]);
        tlo.setMin(t[2]);
        thi.setMax(t[1]);
        thi.setMax(t[2]);
        found = TestAabbAgainstAabb2(tlo, thi, lo, hi);
    }
};

}  // namespace

CompoundConcaveAlgorithm::CompoundConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {}

CompoundConcaveAlgorithm::~CompoundConcaveAlgorithm() { DropInner(); }

void CompoundConcaveAlgorithm::DropInner() {
    if (!inner_) return;
    inner_->~btCompoundCollisionAlgorithm();  // its parts' algorithms give their contacts back
    m_dispatcher->freeCollisionAlgorithm(inner_);
    inner_ = nullptr;
}

bool CompoundConcaveAlgorithm::TriangleNear(const btConcaveShape& concave, const btTransform& concaveT,
                                            const btVector3& lo, const btVector3& hi) {
    // The world box in the triangles' own frame, as a box around the turned box.
    const btVector3 half = (hi - lo) * 0.5f, centre = (hi + lo) * 0.5f;
    AnyTriangle near;
    btTransformAabb(half, 0, concaveT.inverse() * btTransform(btMatrix3x3::getIdentity(), centre), near.lo, near.hi);
    concave.processAllTriangles(&near, near.lo, near.hi);
    return near.found;
}

void CompoundConcaveAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                                const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                                                btManifoldResult* result) {
    const btCollisionObjectWrapper* compoundWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* concaveWrap = swapped_ ? body0 : body1;
    btVector3 lo, hi;
    compoundWrap->getCollisionShape()->getAabb(compoundWrap->getWorldTransform(), lo, hi);
    // A part's contacts start within the breaking threshold of a triangle, and a triangle
    // shape's margin reaches as far again.
    const btVector3 reach(1, 1, 1);
    const btScalar gap = 2 * gContactBreakingThreshold + concaveWrap->getCollisionShape()->getMargin() + SIMD_EPSILON;
    if (!TriangleNear(*static_cast<const btConcaveShape*>(concaveWrap->getCollisionShape()),
                      concaveWrap->getWorldTransform(), lo - reach * gap, hi + reach * gap)) {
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

btCollisionAlgorithm* CompoundConcaveAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    static_assert(sizeof(CompoundConcaveAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundConcaveAlgorithm));
    return new (mem) CompoundConcaveAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace kh
