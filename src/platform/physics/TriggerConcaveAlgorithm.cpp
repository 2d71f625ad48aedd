#include "platform/physics/TriggerConcaveAlgorithm.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace kh {

namespace {

// Tries the triangles under the convex shape's bounds until one touches it (Bullet's walk
// cannot be cut short, but the rest of it then costs a flag test a triangle).
struct FirstTouch : btTriangleCallback {
    const btConvexShape* convex = nullptr;
    btTransform convexT;
    btVector3 lo, hi;  // the convex shape's bounds, widened by the triangles' margin
    btVector3 axis[3];        // the shape's own axes
    btScalar from[3], to[3];  // its core's extent along each
    btScalar margin = 0;
    bool found = false;
    TriggerConcaveAlgorithm::Touch touch;

    void processTriangle(btVector3* t, int, int) override {
        if (found) return;
        btVector3 tlo = t[0], thi = t[0];
        tlo.setMin(t[1]);
        tlo.setMin(t[2]);
        thi.setMax(t[1]);
        thi.setMax(t[2]);
        if (!TestAabbAgainstAabb2(tlo, thi, lo, hi)) return;
        const btScalar margins = convex->getMargin() + margin;
        // Along each of the shape's own axes, the triangle wholly past its extent: apart (a box
        // turned on the ground has bounds far wider than itself).
        for (int i = 0; i < 3; ++i) {
            const btScalar a = axis[i].dot(t[0]), b = axis[i].dot(t[1]), c = axis[i].dot(t[2]);
            if (std::min({a, b, c}) > to[i] + margins || std::max({a, b, c}) < from[i] - margins) return;
        }
        // Wholly on one side of the triangle's plane, further than the margins, the shape cannot
        // touch it: a support point each way settles that for a trigger over a slope, where the
        // bounds meet many triangles the shape does not, without GJK's walk.
        if (btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]); !n.fuzzyZero()) {
            n.normalize();
            const btVector3 low =
                convexT(convex->localGetSupportVertexWithoutMarginNonVirtual(-n * convexT.getBasis()));
            const btVector3 high =
                convexT(convex->localGetSupportVertexWithoutMarginNonVirtual(n * convexT.getBasis()));
            if (n.dot(low - t[0]) > margins || n.dot(high - t[0]) < -margins) return;
        }
        btTriangleShape triangle(t[0], t[1], t[2]);
        triangle.setMargin(margin);
        btGjkEpaSolver2::sResults r;
        if (btGjkEpaSolver2::Distance(convex, convexT, &triangle, btTransform::getIdentity(),
                                      convexT.getOrigin() - (t[0] + t[1] + t[2]) / 3, r)) {
            // The cores apart: touching while the margins still meet. The witnesses are the cores'
            // nearest points, the normal from the triangle's towards the convex shape's.
            const btScalar distance = r.distance - margins;
            if (distance > 0) return;
            touch.normal = r.normal;
            touch.point = r.witnesses[1] + r.normal * margin;
            touch.distance = distance;
        } else if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
            // The cores overlap: no depth is asked for, and none is worked out. The face's
            // normal, turned towards the convex shape, stands for the contact's.
            btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]);
            n = n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
            touch.normal = n.dot(convexT.getOrigin() - t[0]) < 0 ? -n : n;
            touch.point = (t[0] + t[1] + t[2]) / 3;
            touch.distance = -margins;
        } else {
            return;  // GJK gave up on a degenerate triangle: it is not counted as touching
        }
        found = true;
    }
};

}  // namespace

bool HeightGridShape::Reaches(const btVector3& lo, const btVector3& hi) const {
    // Bullet's vertex (x, z) of the grid lies at ((x - width / 2) * sx, (h - origin) * sy,
    // (z - length / 2) * sz), its up axis y.
    const btVector3& s = m_localScaling;
    const auto cell = [](btScalar at, btScalar scale, btScalar half, int count, bool up) {
        const btScalar c = at / scale + half;
        return std::clamp(static_cast<int>(up ? std::ceil(c) : std::floor(c)), 0, count - 1);
    };
    if (hi.x() < -m_width / 2 * s.x() || lo.x() > m_width / 2 * s.x() || hi.z() < -m_length / 2 * s.z() ||
        lo.z() > m_length / 2 * s.z())
        return false;
    const int x0 = cell(lo.x(), s.x(), m_width / 2, m_heightStickWidth, false);
    const int x1 = cell(hi.x(), s.x(), m_width / 2, m_heightStickWidth, true);
    const int z0 = cell(lo.z(), s.z(), m_length / 2, m_heightStickLength, false);
    const int z1 = cell(hi.z(), s.z(), m_length / 2, m_heightStickLength, true);
    btScalar low = SIMD_INFINITY, high = -SIMD_INFINITY;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const btScalar h = m_heightfieldDataFloat[z * m_heightStickWidth + x];
            low = std::min(low, h);
            high = std::max(high, h);
        }
    return (high - m_localOrigin.y()) * s.y() >= lo.y() && (low - m_localOrigin.y()) * s.y() <= hi.y();
}

// Bullet pools its algorithms in blocks sized for its largest one.
static_assert(sizeof(TriggerConcaveAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));

TriggerConcaveAlgorithm::TriggerConcaveAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1, bool swapped)
    : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {}

TriggerConcaveAlgorithm::~TriggerConcaveAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

bool TriggerConcaveAlgorithm::Touches(const btConvexShape& convex, const btTransform& convexT,
                                      const btConcaveShape& concave, Touch& touch) {
    FirstTouch first;
    first.convex = &convex;
    first.convexT = convexT;
    first.margin = concave.getMargin();
    convex.getAabb(convexT, first.lo, first.hi);
    for (int i = 0; i < 3; ++i) {
        const btVector3 a = convexT.getBasis().getColumn(i), local = btMatrix3x3::getIdentity().getColumn(i);
        first.axis[i] = a;
        first.from[i] = a.dot(convexT(convex.localGetSupportVertexWithoutMarginNonVirtual(-local)));
        first.to[i] = a.dot(convexT(convex.localGetSupportVertexWithoutMarginNonVirtual(local)));
    }
    const btVector3 reach(first.margin, first.margin, first.margin);
    first.lo -= reach;
    first.hi += reach;
    // Every height field in the world is one of ours.
    if (concave.getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        !static_cast<const HeightGridShape&>(concave).Reaches(first.lo, first.hi))
        return false;
    // The triangles under its middle first: a trigger sunk into the ground meets one of those,
    // and the walk over a narrow column costs a cell or two.
    const btVector3 middle = (first.lo + first.hi) / 2, column(0.01f, 0, 0.01f);
    concave.processAllTriangles(&first, btVector3(middle.x(), first.lo.y(), middle.z()) - column,
                                btVector3(middle.x(), first.hi.y(), middle.z()) + column);
    if (!first.found) concave.processAllTriangles(&first, first.lo, first.hi);
    if (first.found) touch = first.touch;
    return first.found;
}

void TriggerConcaveAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                               btManifoldResult* result) {
    const btCollisionObjectWrapper* convexWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* concaveWrap = swapped_ ? body0 : body1;
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    result->setPersistentManifold(manifold_);
    const btTransform& concaveT = concaveWrap->getWorldTransform();
    Touch touch;
    const bool touching = Touches(*static_cast<const btConvexShape*>(convexWrap->getCollisionShape()),
                                  concaveT.inverse() * convexWrap->getWorldTransform(),
                                  *static_cast<const btConcaveShape*>(concaveWrap->getCollisionShape()), touch);
    // One point stands for the touch, made anew each step; none once it has ended.
    manifold_->clearManifold();
    if (!touching) return;
    const btVector3 normal = concaveT.getBasis() * touch.normal, point = concaveT * touch.point;
    // Bullet's normal is on the second object, pointing at the first; its point lies on the second.
    if (swapped_)
        result->addContactPoint(-normal, point + normal * touch.distance, touch.distance);
    else
        result->addContactPoint(normal, point, touch.distance);
}

btCollisionAlgorithm* TriggerConcaveAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    const bool sensor =
        !body0->getCollisionObject()->hasContactResponse() || !body1->getCollisionObject()->hasContactResponse();
    if (!sensor) return solid->CreateCollisionAlgorithm(ci, body0, body1);
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerConcaveAlgorithm));
    return new (mem) TriggerConcaveAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace kh
