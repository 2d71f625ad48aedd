/*
 * Rasterises the scene's colliders into a grid of map kinds as seen from above. Draw goes over the
 * objects in four passes, and Classify gives each box its pass and kind: solid ground, then water,
 * rocks, and vehicles with checkpoint rings. Later passes overwrite cells, so the pass order
 * decides what is visible. Fill limits the work to the cells near a shape and asks a shape test
 * about each cell's centre.
 */
#include "platform/TopDownMap.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/physics/Colliders.h"
#include "platform/vehicle/Skidmarks.h"

namespace kh {

namespace {

// The world point at the centre of a cell, at height 0. Columns grow along +x but rows grow along
// -z. On a 4x4 map around the origin with 2 m cells, cell (0, 0) is at x = (0 + 0.5 - 2) * 2 = -3
// and z = (2 - 0 - 0.5) * 2 = 3.
Vector3 World(const TopDownMap& m, int x, int y) {
    return {m.centre.x + (static_cast<float>(x) + 0.5f - static_cast<float>(m.width) / 2) * m.metresPerCell, 0,
            m.centre.z + (static_cast<float>(m.height) / 2 - static_cast<float>(y) - 0.5f) * m.metresPerCell};
}

// Marks every cell within `radius` of `at` that `inside` (a world point on the ground) covers.
template <class Inside>
void Fill(TopDownMap& m, const Vector3& at, float radius, MapKind kind, Inside inside) {
    // The reverse of World for one axis; `sign` is -1 for rows because they run against z. With
    // the same 4x4 map, x = -3 gives floor(-1.5 + 2) = 0, and z = 3 gives 0 as well.
    const auto cellOf = [&](float v, float c, float sign, int n) {
        return static_cast<int>(std::floor(sign * (v - c) / m.metresPerCell + static_cast<float>(n) / 2));
    };
    // Clipping to the map keeps the writes below in range. A shape wholly off the map ends up with
    // a first index above the last, so the loops do not run.
    const int x0 = std::max(0, cellOf(at.x - radius, m.centre.x, 1, m.width));
    const int x1 = std::min(m.width - 1, cellOf(at.x + radius, m.centre.x, 1, m.width));
    // The far edge, z + radius, gives the smallest row because row 0 lies farthest along +z.
    const int y0 = std::max(0, cellOf(at.z + radius, m.centre.z, -1, m.height));
    const int y1 = std::min(m.height - 1, cellOf(at.z - radius, m.centre.z, -1, m.height));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inside(World(m, x, y))) m.cells[static_cast<std::size_t>(y * m.width + x)] = kind;
}

// Which pass draws a box, and as what: ground first, then water, rocks, vehicles on top.
bool Classify(const GameObject& o, const BoxCollider& box, int& pass, MapKind& kind) {
    const bool moving = box.attachedRigidbody() != nullptr;
    if (o.CompareTag("Water")) {
        if (!box.isTrigger) return false;  // the bed under it
        pass = 1, kind = MapKind::Water;
        return true;
    }
    // From here on only solid boxes count; water was the one trigger box that is drawn.
    if (box.isTrigger) return false;
    if (moving) {
        pass = 3;
        kind = o.CompareTag("PlayerCollider") || o.CompareTag("PlayerMain") || o.CompareTag("Goods") ? MapKind::Player
               : o.CompareTag("AICarCollider")                              ? MapKind::Computer
                                                                            : MapKind::Vehicle;
        return true;
    }
    // Solid boxes without a rigidbody are scenery. Those tagged "Land" wait for pass 2 so that
    // they cover road and water.
    pass = o.CompareTag("Land") ? 2 : 0;
    kind = pass == 2 ? MapKind::Rock : MapKind::Road;
    return true;
}

}  // namespace

bool TopDownMap::Cell(const Vector3& world, int& x, int& y) const {
    // Floor, not a plain cast, which rounds towards zero: a point 0.3 cells left of the map must
    // give -1 and be rejected, not land in column 0. Both outputs are written even when the result
    // is false.
    x = static_cast<int>(std::floor((world.x - centre.x) / metresPerCell + static_cast<float>(width) / 2));
    y = static_cast<int>(std::floor(static_cast<float>(height) / 2 - (world.z - centre.z) / metresPerCell));
    return x >= 0 && y >= 0 && x < width && y < height;
}

TopDownMap TopDownMap::Draw(int width, int height, const Vector3& centre, float metresPerCell) {
    TopDownMap m{std::max(1, width), std::max(1, height), centre, metresPerCell, {}};
    m.cells.assign(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height), MapKind::Land);
    // Each pass visits all objects again, so what covers what between passes does not depend on
    // the order of the objects.
    for (int pass = 0; pass <= 3; ++pass) {
        for (const auto& obj : GameObject::All()) {
            if (!obj->activeInHierarchy() || obj->IsDestroying()) continue;
            for (BoxCollider* box : obj->GetComponents<BoxCollider>()) {
                int boxPass = 0;
                MapKind kind{};
                if (!box->enabled || !Classify(*obj, *box, boxPass, kind) || boxPass != pass) continue;
                const Transform& t = obj->transform();
                const Vector3 half = box->size * 0.5f;
                const Vector3 middle = t.TransformPoint(box->center);
                // Half the footprint's diagonal reaches the corners whichever way an unscaled box
                // is turned, and 0.5 is added as margin. A 4 by 3 box gives sqrt(4 + 2.25) + 0.5 =
                // 3. The lambda then decides cell by cell.
                Fill(m, middle, std::sqrt(half.x * half.x + half.z * half.z) + 0.5f, kind, [&](Vector3 p) {
                    // Cell centres come at height 0. For a tilted box that height difference would
                    // leak into local x and z, so the point is tested at the level of the box's
                    // middle.
                    p.y = middle.y;
                    const Vector3 l = t.InverseTransformPoint(p) - box->center;
                    return std::fabs(l.x) <= half.x && std::fabs(l.z) <= half.z;
                });
            }
            if (pass == 3)
                for (SphereCollider* s : obj->GetComponents<SphereCollider>()) {
                    if (!s->enabled || !s->isTrigger || s->radius < 3) continue;  // armed checkpoints, not coins
                    const Vector3 c = obj->transform().TransformPoint(s->center);
                    // At least one cell wide, so the outline does not fall between cell centres on
                    // a coarse map. With 2 m cells and a radius of 5, cells from 3 to 5 m out are
                    // marked.
                    const float ring = std::max(1.0f, m.metresPerCell);
                    Fill(m, c, s->radius, MapKind::Checkpoint, [&](Vector3 p) {
                        const float d = std::hypot(p.x - c.x, p.z - c.z);
                        return d <= s->radius && d >= s->radius - ring;
                    });
                }
        }
        // Tracks go in after ground and water but before rocks and vehicles, which can therefore
        // hide them. Each mark colours a single cell, and marks with serial 0 are skipped.
        if (pass == 1)
            if (auto* marks = GameObject::FindObjectOfType<Skidmarks>())
                for (const auto& mark : marks->marks()) {
                    int x = 0, y = 0;
                    if (mark.serial && m.Cell(mark.position, x, y)) m.cells[static_cast<std::size_t>(y * m.width + x)] = MapKind::Track;
                }
    }
    return m;
}

}  // namespace kh
