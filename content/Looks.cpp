/*
 * Hangs MeshRenderers on scene objects and makes each climate's light and ground material. Show
 * sets up an object's first renderer and Part adds further ones; the wheel and car looks are put
 * together from Part and Merge. Small pieces go another way: Merge stores the list in a
 * MeshSource, and MergedPieces turns it into triangles only when that source is run. AddBox and
 * AddTube append to one shared MeshData, so each offsets its indices by the vertex count it finds.
 */
#include "content/Looks.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace kh::content::looks {

// A case-sensitive search within the name, "Snow" first. A name with neither word, even an empty
// one, gives Offroad; Showroom is never returned, so a showroom has to name its climate itself.
Climate ClimateOf(const std::string& scene) {
    if (scene.find("Snow") != std::string::npos) return Climate::Snow;
    if (scene.find("Summer") != std::string::npos) return Climate::Summer;
    return Climate::Offroad;
}

// Material takes emissive before pattern, the reverse of the parameters here; keep the swap when
// adding a field.
Material Paint(const std::string& name, Rgba colour, SurfacePattern pattern, float emissive) {
    return Material{name, colour, emissive, pattern};
}

// Reuses a renderer that is already there, so a second call restyles it instead of stacking
// another. Mesh, offset, turn and wheel keep their earlier values. On a new object call it before
// Part, or it would take over the part's renderer.
MeshRenderer& Show(GameObject& o, MeshShape shape, const Vector3& size, const Material& material, bool shadow) {
    auto* r = o.GetComponent<MeshRenderer>();
    if (!r) r = &o.AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->material = material;
    r->castsShadow = shadow;
    return *r;
}

MeshRenderer& Part(GameObject& parent, MeshShape shape, const Vector3& size, const Material& material, const Vector3& at,
                   const Quaternion& turn, bool shadow) {
    auto& r = parent.AddComponent<MeshRenderer>();
    r.shape = shape;
    r.size = size;
    r.material = material;
    r.castsShadow = shadow;
    r.offset = at;
    r.turn = turn;
    return r;
}

// Each case sets only what differs from SceneLighting's defaults: Offroad keeps the default sun
// direction, Summer the default sun colour and ambient. Every call creates another "Lighting"
// object, so call it once per scene.
void AddLighting(Climate climate) {
    auto& l = GameObject::Create("Lighting").AddComponent<SceneLighting>();
    switch (climate) {
        case Climate::Offroad:
            l.sunColour = {1.0f, 0.92f, 0.78f, 1};
            l.ambient = {0.46f, 0.44f, 0.42f, 1};
            l.skyTop = {0.32f, 0.5f, 0.78f, 1};
            l.skyHorizon = {0.8f, 0.76f, 0.66f, 1};
            l.fogDensity = 0.004f;
            break;
        case Climate::Snow:
            l.sunDirection = Vector3{0.3f, -0.55f, 0.6f}.normalized();
            l.sunColour = {0.85f, 0.9f, 1.0f, 1};
            l.ambient = {0.58f, 0.62f, 0.7f, 1};
            l.skyTop = {0.45f, 0.58f, 0.78f, 1};
            l.skyHorizon = {0.84f, 0.88f, 0.93f, 1};
            l.fogDensity = 0.006f;
            break;
        case Climate::Summer:
            l.sunDirection = Vector3{-0.3f, -0.85f, 0.35f}.normalized();
            l.skyTop = {0.18f, 0.42f, 0.85f, 1};
            l.skyHorizon = {0.68f, 0.8f, 0.95f, 1};
            l.fogDensity = 0.0022f;
            break;
        case Climate::Showroom:
            l.sunDirection = Vector3{-0.5f, -0.7f, 0.5f}.normalized();
            l.ambient = {0.5f, 0.5f, 0.56f, 1};
            l.skyTop = {0.1f, 0.14f, 0.22f, 1};
            l.skyHorizon = {0.3f, 0.34f, 0.42f, 1};
            l.fogDensity = 0.01f;
            break;
    }
}

Material GroundOf(Climate climate) {
    switch (climate) {
        case Climate::Snow: return Paint("snow_ground", {0.93f, 0.95f, 0.98f, 1}, SurfacePattern::Mottled);
        case Climate::Summer: return Paint("grass", {0.34f, 0.54f, 0.24f, 1}, SurfacePattern::Mottled);
        case Climate::Showroom: return Paint("showroom_floor", {0.35f, 0.36f, 0.4f, 1}, SurfacePattern::Mottled);
        // Leaves the switch for the shared return below, which also gives the function a result
        // for a value outside the enum.
        case Climate::Offroad: break;
    }
    return Paint("dirt", {0.4f, 0.4f, 0.24f, 1}, SurfacePattern::Mottled);
}

namespace {

void AddBox(MeshData& m, const Piece& p) {
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Any axis not parallel to the normal will do for u; the y faces take x because y would
        // make the cross product zero.
        const Vector3 u = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        const Vector3 v = Vector3::Cross(n, u);
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const auto& c : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            // Each face gets four vertices of its own, 24 per box, because corners shared between
            // faces could not hold a flat normal for each. With size {2, 4, 6}, the corner (1, 1,
            // 1) lands at p.at + {1, 2, 3}.
            m.positions.push_back(p.at + Vector3::Scale(n + u * c.first + v * c.second, p.size) * 0.5f);
            m.normals.push_back(n);
        }
        // u x v is n, so the corners in this order go round it: outward.
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void AddTube(MeshData& m, const Piece& p) {
    constexpr int kSides = 12;
    // Built along y, then its axes swapped for x or z (a swap mirrors, so the winding turns too).
    const bool swapped = p.kind != Piece::TubeY;
    // The length is size.z for a tube along z and size.y for the other two kinds; size.x must not
    // be 0, since the side normals are divided by the radius.
    const float r = p.size.x / 2, half = (p.kind == Piece::TubeZ ? p.size.z : p.size.y) / 2;
    auto point = [&](float a, float along) {
        const Vector3 v{r * std::cos(a), along, r * std::sin(a)};
        return p.kind == Piece::TubeZ ? Vector3{v.x, v.z, v.y} : p.kind == Piece::TubeX ? Vector3{v.y, v.x, v.z} : v;
    };
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i < kSides; ++i) {
        const float a = 2 * 3.14159265f * static_cast<float>(i) / kSides;
        for (float along : {-half, half}) {
            m.positions.push_back(p.at + point(a, along));
            m.normals.push_back((point(a, 0) / r));
        }
    }
    for (std::uint32_t i = 0; i < kSides; ++i) {
        // Vertices lie in pairs, lower end then upper end, so side i starts at base + 2i. The
        // modulo joins side 11 back to side 0.
        const std::uint32_t a = base + 2 * i, b = base + 2 * ((i + 1) % kSides);
        if (swapped)
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        else
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    // The ends: a fan each, flat.
    for (float end : {-1.0f, 1.0f}) {
        // The rim points are added again for each end, because the side vertices already carry
        // normals that point outward from the axis.
        const auto centre = static_cast<std::uint32_t>(m.positions.size());
        const Vector3 n = p.kind == Piece::TubeZ ? Vector3{0, 0, end} : p.kind == Piece::TubeX ? Vector3{end, 0, 0} : Vector3{0, end, 0};
        m.positions.push_back(p.at + n * half);
        m.normals.push_back(n);
        for (int i = 0; i < kSides; ++i) {
            m.positions.push_back(p.at + point(2 * 3.14159265f * static_cast<float>(i) / kSides, end * half));
            m.normals.push_back(n);
        }
        for (std::uint32_t i = 0; i < kSides; ++i) {
            const std::uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % kSides;
            // The two ends face opposite ways and so need opposite winding, and a swapped axis
            // reverses both.
            const bool flip = (end > 0) != swapped;
            m.indices.insert(m.indices.end(), {centre, flip ? b : a, flip ? a : b});
        }
    }
}

}  // namespace

MeshData MergedPieces(const std::vector<Piece>& pieces) {
    MeshData m;
    for (const Piece& p : pieces) p.kind == Piece::Box ? AddBox(m, p) : AddTube(m, p);
    return m;
}

void Merge(GameObject& parent, const Material& material, std::vector<Piece> pieces, bool shadow,
           std::vector<MeshRenderer*>* out) {
    if (pieces.empty()) return;
    MeshRenderer& r = Part(parent, MeshShape::Mesh, Vector3::one(), material, Vector3::zero(), Quaternion::identity(), shadow);
    // The renderer keeps unit size because the pieces carry their real measures. The list is moved
    // into the source, which must own it: the drawing comes after this call has returned.
    r.mesh = std::make_shared<MeshSource>([pieces = std::move(pieces)] { return MergedPieces(pieces); });
    if (out) out->push_back(&r);
}

void Merge(GameObject& parent, const Material& material, std::vector<Piece> pieces, bool shadow,
           std::vector<MeshRenderer*>& out) {
    Merge(parent, material, std::move(pieces), shadow, &out);
}

// Only the material's colour is replaced, so its name and pattern stay as the caller set them. The
// rim is 4% wider than the tyre so that it shows on both sides: a width of 0.3 gives 0.312, or
// 0.006 out on each.
void WheelLook(MeshRenderer& tyre, float radius, float width, Component* wheel) {
    tyre.shape = MeshShape::Cylinder;
    tyre.wheel = wheel;
    tyre.size = {radius * 2, width, radius * 2};
    tyre.turn = Quaternion::Euler(0, 0, 90);  // the cylinder's axis along x
    tyre.material.colour = {0.09f, 0.09f, 0.09f, 1};
    tyre.castsShadow = true;
    // Striped, so that the wheel is seen to roll.
    Part(tyre.gameObject(), MeshShape::Cylinder, {radius * 1.1f, width * 1.04f, radius * 1.1f},
         Paint("rim", {0.7f, 0.7f, 0.68f, 1}, SurfacePattern::Stripes), Vector3::zero(), Quaternion::Euler(0, 0, 90))
        .wheel = wheel;
}

// The root's origin is at ground level: the wheels' centres are one radius up, so they touch y =
// 0. The body spans 0.17 to 0.67 of the height and the glass 0.65 to 1.05, overlapping so that no
// gap shows.
void CarLook(GameObject& root, const Rgba& paint, const Vector3& size) {
    const Material body = Paint(root.name + "_paint", paint);
    Part(root, MeshShape::Box, {size.x, size.y * 0.5f, size.z}, body, {0, size.y * 0.42f, 0}, Quaternion::identity(), true);
    Part(root, MeshShape::Box, {size.x * 0.86f, size.y * 0.4f, size.z * 0.5f}, Paint("car_glass", {0.15f, 0.2f, 0.26f, 1}),
         {0, size.y * 0.85f, -size.z * 0.08f});
    const float r = size.y * 0.22f;
    std::vector<Piece> wheels;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) wheels.push_back({Piece::TubeX, {x * size.x * 0.45f, r, z * size.z * 0.32f}, {r * 2, 0.3f, 0}});
    // One mesh for all four, so these wheels cannot roll one by one as those of WheelLook can.
    Merge(root, Paint("tyre", {0.09f, 0.09f, 0.09f, 1}), std::move(wheels), true);
    Part(root, MeshShape::Box, {size.x * 0.8f, 0.12f, 0.05f}, Paint("head_lamp", {1, 0.97f, 0.8f, 1}, SurfacePattern::Plain, 1),
         {0, size.y * 0.5f, size.z / 2});
}

}  // namespace kh::content::looks
