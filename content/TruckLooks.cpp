/*
 * Builds the pictures of trucks, showroom wheels and cargo from simple painted shapes. LayoutOf
 * turns a truck's design into heights and lengths, which TruckPrefab also uses for its colliders,
 * so picture and physics share one set of numbers. TruckLook picks a style by truck ID, shapes the
 * chassis and hands over to Outside, which gathers pieces by material and merges each group.
 * Positions are in the root's space: x across, y up, z forward.
 */
#include "content/TruckLooks.h"

#include <algorithm>
#include <cstring>

#include "content/Looks.h"

namespace kh::content {

using looks::Paint;
using looks::Part;

namespace {

// What sets each truck apart besides its size.
struct Style {
    Rgba paint;
    float bonnet;  // share of the cab's length that is a low bonnet in front of the windscreen
    bool stacks, roofLights, bullBar;
};

constexpr Style kStyles[] = {
    {{0.72f, 0.1f, 0.08f, 1}, 0, false, false, false},      // 1: a short red cab-over
    {{0.92f, 0.5f, 0.1f, 1}, 0.4f, false, false, false},    // 2: an orange bonneted hauler
    {{0.14f, 0.3f, 0.68f, 1}, 0, false, true, false},       // 3: a blue cab-over with roof lamps
    {{0.88f, 0.9f, 0.93f, 1}, 0.42f, true, false, false},   // 4: a white bonneted truck with stacks
    {{0.2f, 0.36f, 0.2f, 1}, 0.45f, true, true, true},      // 5: the big green one, all of it
};

// Out-of-range IDs take the nearest row: 0 gives the first truck's style, 7 the fifth's.
const Style& StyleOf(int id) { return kStyles[static_cast<std::size_t>(std::clamp(id, 1, 5) - 1)]; }

const Material kGlass = Paint("truck_glass", {0.12f, 0.16f, 0.2f, 1});
const Material kTrim = Paint("truck_trim", {0.16f, 0.16f, 0.17f, 1});
const Material kChrome = Paint("truck_chrome", {0.75f, 0.75f, 0.72f, 1});

// The part on `existing` (placed already: its shape is moved to `at`), or on `root`.
MeshRenderer& Shaped(GameObject* existing, GameObject& root, const Vector3& size, const Material& paint, const Vector3& at) {
    if (!existing) return Part(root, MeshShape::Box, size, paint, at, Quaternion::identity(), true);
    MeshRenderer& r = looks::Show(*existing, MeshShape::Box, size, paint, true);
    // The offset counts from the object's own position, so that must be set before this call, as
    // TruckPrefab does. A cab object at z 2 whose cabin belongs at 1.6 gets an offset of -0.4.
    r.offset = at - existing->transform().localPosition;
    return r;
}

// The cab (on the cab's own object when there is one), its bonnet, glass, trim and lamps.
void Outside(GameObject& root, GameObject* cab, const TruckDesign& d, const TruckLayout& l, const Style& s, const Material& paint,
             std::vector<MeshRenderer*>& out) {
    const float x = d.body.x, front = d.body.z / 2, back = -d.body.z / 2;
    // The bonnet is taken out of the cab's length, while the cab's collider spans both. With a
    // body 6 long the cab is 2; truck 2's share of 0.4 makes the bonnet 0.8 and the cabin 1.2,
    // centred at 3 - 0.8 - 0.6 = 1.6.
    const float bonnet = l.cabLength * s.bonnet, cabin = l.cabLength - bonnet, cabinZ = front - bonnet - cabin / 2;
    out.push_back(&Shaped(cab, root, {x, l.cabHeight, cabin}, paint, {0, l.bedTop + l.cabHeight / 2, cabinZ}));
    std::vector<looks::Piece> bodywork, glass, trim, lamps, tail, rails, chrome;
    if (bonnet > 0) bodywork.push_back({looks::Piece::Box, {0, l.bedTop + l.cabHeight * 0.25f, front - bonnet / 2}, {x * 0.9f, l.cabHeight * 0.5f, bonnet}});
    // The windscreen is 0.4 of the cab's height, centred at 0.68, so it runs from 0.48 to 0.88;
    // the bonnet's top at 0.5 just covers its lower edge.
    const float glassY = l.bedTop + l.cabHeight * 0.68f;
    glass.push_back({looks::Piece::Box, {0, glassY, cabinZ + cabin / 2 + 0.02f}, {x * 0.86f, l.cabHeight * 0.4f, 0.05f}});
    trim.push_back({looks::Piece::Box, {0, l.chassisY, front + 0.1f}, {x * 1.02f, 0.3f, 0.25f}});
    trim.push_back({looks::Piece::Box, {0, l.bedTop + l.cabHeight * 0.2f, front + 0.02f}, {x * 0.5f, l.cabHeight * 0.3f, 0.05f}});
    for (float side : {-1.0f, 1.0f}) {
        glass.push_back({looks::Piece::Box, {side * (x / 2 + 0.02f), glassY, cabinZ + cabin * 0.1f}, {0.05f, l.cabHeight * 0.36f, cabin * 0.6f}});
        lamps.push_back({looks::Piece::TubeZ, {side * x * 0.36f, l.bedTop + l.cabHeight * 0.2f, front + 0.04f}, {0.28f, 0.28f, 0.06f}});
        tail.push_back({looks::Piece::Box, {side * (x / 2 - 0.2f), l.chassisY, back - 0.01f}, {0.3f, 0.18f, 0.06f}});
        // These and the tail rail below repeat the places and sizes of TruckPrefab's rail
        // colliders; change both together, or the load leans on something not drawn.
        rails.push_back({looks::Piece::Box, {side * (x - kRail) / 2, l.bedTop + kRailHeight / 2, l.bedZ}, {kRail, kRailHeight, l.bedLength}});
        // Each stack stands on the bed's level just behind the cab and ends 0.9 above its roof.
        if (s.stacks)
            chrome.push_back({looks::Piece::TubeY, {side * (x / 2 - 0.12f), l.bedTop + (l.cabHeight + 0.9f) / 2, front - l.cabLength - 0.1f},
                              {0.16f, l.cabHeight + 0.9f, 0.16f}});
        // Mudguards over the wheels, so the wheels sit in the body.
        for (float z : {1.0f, -1.0f})
            trim.push_back({looks::Piece::Box, {side * d.track / 2, d.wheelRadius * 2 + 0.12f, z * d.wheelBase / 2}, {0.5f, 0.08f, d.wheelRadius * 2.3f}});
    }
    rails.push_back({looks::Piece::Box, {0, l.bedTop + kRailHeight / 2, l.bedZ - l.bedLength / 2 + kRail / 2}, {x, kRailHeight, kRail}});
    if (s.roofLights) lamps.push_back({looks::Piece::Box, {0, l.bedTop + l.cabHeight + 0.08f, cabinZ}, {x * 0.7f, 0.14f, 0.2f}});
    if (s.bullBar) chrome.push_back({looks::Piece::Box, {0, l.chassisY + 0.3f, front + 0.3f}, {x * 0.8f, 0.7f, 0.1f}});
    looks::Merge(root, paint, std::move(bodywork), true, out);
    looks::Merge(root, kGlass, std::move(glass), false, out);
    looks::Merge(root, kTrim, std::move(trim), true, out);
    looks::Merge(root, Paint("head_lamp", {1, 0.94f, 0.75f, 1}, SurfacePattern::Plain, 0.9f), std::move(lamps), false, out);
    looks::Merge(root, Paint("tail_lamp", {0.35f, 0.04f, 0.04f, 1}), std::move(tail), false, out);
    looks::Merge(root, Paint("truck_rails", {s.paint.r * 0.6f, s.paint.g * 0.6f, s.paint.b * 0.6f, 1}), std::move(rails), true, out);
    looks::Merge(root, kChrome, std::move(chrome), true, out);
}

}  // namespace

Rgba TruckPaint(int id) { return StyleOf(id).paint; }

// Stacks the parts from the ground up and splits the length into one third cab, two thirds bed. A
// wheel radius of 0.5 gives wheelTop 0.75, chassisY 1.1 and bedTop 1.35. A body 6 long gives a cab
// of 2 centred at z 2 and a bed of 4 centred at -1, meeting at z 1. The cab's height is never
// below 0.8, however low the body.
TruckLayout LayoutOf(const TruckDesign& design) {
    TruckLayout l{};
    l.wheelTop = design.wheelRadius + kSuspensionTravel * 0.5f;
    l.chassisY = l.wheelTop + 0.1f + kChassisHeight / 2;
    l.bedTop = l.chassisY + kChassisHeight / 2;
    l.cabHeight = std::max(0.8f, design.body.y - kChassisHeight);
    l.cabLength = design.body.z / 3;
    l.cabZ = design.body.z / 2 - l.cabLength / 2;
    l.bedLength = design.body.z - l.cabLength;
    l.bedZ = -design.body.z / 2 + l.bedLength / 2;
    return l;
}

// Without `body` and `cab` their boxes become new parts under `root`. Renderers are appended to
// `outside`, which is not cleared first.
void TruckLook(GameObject& root, const TruckDesign& d, std::vector<MeshRenderer*>& outside, GameObject* body, GameObject* cab) {
    const TruckLayout l = LayoutOf(d);
    const Style& s = StyleOf(d.ID);
    const Material paint = Paint("truck_paint", s.paint);
    outside.push_back(&Shaped(body, root, {d.body.x, kChassisHeight, d.body.z}, paint, {0, l.chassisY, 0}));
    Outside(root, cab, d, l, s, paint, outside);
}

void ShowroomWheels(GameObject& root, const TruckDesign& d) {
    // Centres one radius up put the foot of the tyres at y 0. The driving template hangs its
    // wheels higher, at wheelTop, for the suspension to let down.
    const float y = d.wheelRadius;
    for (float x : {-d.track / 2, d.track / 2})
        for (float z : {-d.wheelBase / 2, d.wheelBase / 2}) {
            auto& w = GameObject::Create("Wheel", &root.transform());
            w.transform().localPosition = {x, y, z};
            looks::WheelLook(w.AddComponent<MeshRenderer>(), d.wheelRadius, 0.45f);
        }
}

void CargoLook(GameObject& piece, const char* kind, const Vector3& size) {
    struct Kind {
        const char* name;
        MeshShape shape;
        Rgba colour;
        Quaternion turn;
        SurfacePattern pattern;
    };
    const Quaternion alongZ = Quaternion::Euler(90, 0, 0);
    const Kind kinds[] = {
        {"CEMENT_GOODS", MeshShape::Box, {0.78f, 0.78f, 0.74f, 1}, Quaternion::identity(), SurfacePattern::Mottled},
        {"HEYSACK_GOODS", MeshShape::Box, {0.86f, 0.74f, 0.34f, 1}, Quaternion::identity(), SurfacePattern::Mottled},
        {"PLASTIC_GOODS", MeshShape::Cylinder, {0.95f, 0.45f, 0.12f, 1}, alongZ, SurfacePattern::Plain},
        {"WOOD_GOODS", MeshShape::Box, {0.78f, 0.6f, 0.38f, 1}, Quaternion::identity(), SurfacePattern::Plain},
        {"TREE_GOODS", MeshShape::Cylinder, {0.45f, 0.3f, 0.17f, 1}, alongZ, SurfacePattern::Mottled},
        {"BOX_GOODS", MeshShape::Box, {0.7f, 0.52f, 0.32f, 1}, Quaternion::identity(), SurfacePattern::Plain},
        {"SACK_GOODS", MeshShape::Sphere, {0.82f, 0.74f, 0.56f, 1}, Quaternion::identity(), SurfacePattern::Plain},
        {"GAS_GOODS", MeshShape::Capsule, {0.82f, 0.14f, 0.1f, 1}, alongZ, SurfacePattern::Plain},
        {"FUEL_GOODS", MeshShape::Cylinder, {0.12f, 0.32f, 0.62f, 1}, Quaternion::identity(), SurfacePattern::Plain},
        {"Snow_Goods", MeshShape::Box, {0.95f, 0.97f, 1.0f, 1}, Quaternion::identity(), SurfacePattern::Mottled},
    };
    // Names must match exactly, case included; an unknown one leaves the piece without a picture.
    // `kind` must not be null, as strcmp reads it.
    for (const Kind& k : kinds) {
        if (std::strcmp(k.name, kind) != 0) continue;
        // A shape turned to lie along z takes the piece's length as its height.
        const bool lying = k.shape != MeshShape::Box && k.shape != MeshShape::Sphere && k.turn.x != 0;
        // A log of 0.45 x 0.45 x 3 becomes a cylinder 3 high, which the 90 degree turn about x
        // lays along z. Only the renderer is turned, so the piece's box collider still matches
        // `size`.
        const Vector3 shapeSize = lying ? Vector3{size.x, size.z, size.y} : size;
        auto& r = looks::Show(piece, k.shape, shapeSize, Paint(kind, k.colour, k.pattern), true);
        r.turn = k.turn;
        return;
    }
}

}  // namespace kh::content
