/*
 * Turns the running scene into the lists a frame is drawn from. Update gathers component pointers
 * when the counters of created or dead objects have moved, picks a camera and the lighting, builds
 * the view and then culls. The gathered pointers are not owned, so the counter check has to come
 * before anything reads them. Cull relies on view_ being set for this frame, and sorts what
 * survives into solid and translucent items, with shadow casters in a list of their own.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Time.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/Skidmarks.h"

namespace kh::render {

namespace {

constexpr float kShadowReach = 90;  // casters nearer the eye than this may shade what is seen

// The matrix scales first, then turns, then moves, as glm multiplies onto the right. glm's
// quaternion constructor takes w first.
glm::mat4 Trs(const Vector3& p, const Quaternion& q, const Vector3& s) {
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(p.x, p.y, p.z));
    m *= glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    return glm::scale(m, glm::vec3(s.x, s.y, s.z));
}

// How far the unit shape reaches from its centre, times the largest scale of `model`.
float Reach(const MeshRenderer& r, const glm::mat4& model) {
    // A mesh or terrain has no known extent here, so it gets a reach that InView cannot reject and
    // that Cull recognises by its 1e8 limit.
    if (r.shape == MeshShape::Mesh || r.shape == MeshShape::Terrain) return 1e9f;
    const float s = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    // Half the diagonal of a unit cube is 0.866, rounded up so the sphere holds every corner; a
    // box scaled by 2 reaches 1.74.
    return s * 0.87f;
}

// Whether a sphere lies at least partly inside the view (the planes of the clip space).
bool InView(const glm::mat4& vp, const glm::vec3& c, float radius) {
    // glm indexes by column first, so the rows have to be collected by hand.
    const glm::vec4 rows[4] = {glm::vec4(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), glm::vec4(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
                               glm::vec4(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), glm::vec4(vp[0][3], vp[1][3], vp[2][3], vp[3][3])};
    // A point is inside when -w <= x, y, z <= w in clip space, and each plane is one of those six
    // conditions. The near plane, row 3 plus row 2, is right only for a depth range of -1 to 1,
    // which ViewOf's projection produces.
    const glm::vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                 rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (const glm::vec4& p : planes) {
        const float len = glm::length(glm::vec3(p));
        // The planes are not normalised, so the radius is multiplied by the normal's length
        // instead. A sphere near a corner of the view may pass though it is just outside; that
        // costs a draw but loses nothing visible.
        if (glm::dot(glm::vec3(p), c) + p.w < -radius * len) return false;
    }
    return true;
}

// Where a renderer's object is drawn: at its wheel's pose when it follows a wheel collider.
glm::mat4 WheelPose(const MeshRenderer& r, const GameObject& o);

}  // namespace

glm::mat4 WorldMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    const glm::mat4 local = Trs(t.localPosition, t.localRotation, t.localScale);
    // The parent's matrix goes on the left, so its scale also stretches the child's offset: a
    // child at x = 3 under an unturned parent at x = 10 with scale 2 lands at x = 16. Nothing is
    // cached, so each call climbs the whole chain.
    return t.parent() ? WorldMatrix(t.parent()->gameObject()) * local : local;
}

namespace {

glm::mat4 WheelPose(const MeshRenderer& r, const GameObject& o) {
    Component* c = r.wheel.get();
    auto* w = c ? c->As<WheelCollider>() : nullptr;
    // Without a wheel collider to follow, the object's own transform is used.
    if (!w) return WorldMatrix(o);
    Vector3 p;
    Quaternion q;
    w->GetWorldPose(p, q);
    // Only the collider's position and rotation count here; the scales of the object and its
    // parents are left out, and the size comes from ShapeMatrix.
    return Trs(p, q, Vector3::one());
}

}  // namespace

glm::mat4 ShapeMatrix(const MeshRenderer& r) {
    // Meshes and terrain already hold their real dimensions, so `size` is not applied to them.
    if (r.shape == MeshShape::Terrain || r.shape == MeshShape::Mesh) return Trs(r.offset, r.turn, Vector3::one());
    return Trs(r.offset, r.turn, r.size);
}

const Camera* ActiveCamera(const std::vector<const Camera*>& cameras) {
    const Camera* best = nullptr;
    for (const Camera* c : cameras)
        if (c->enabled && c->gameObject().activeInHierarchy() && (!best || c->depth >= best->depth)) best = c;
    return best;
}

CameraView ViewOf(const Camera& camera, float aspect) {
    CameraView v;
    v.camera = &camera;
    const Transform& t = camera.gameObject().transform();
    const Vector3 p = t.position(), f = t.forward(), u = t.up();
    v.eye = {p.x, p.y, p.z};
    v.forward = {f.x, f.y, f.z};
    // The engine's world is left-handed (x right, y up, z ahead), as these matrices are.
    v.view = glm::lookAtLH(v.eye, v.eye + v.forward, glm::vec3(u.x, u.y, u.z));
    // The floors and clamps keep the projection finite: a zero near plane, a far plane at or
    // before the near one, or a zero aspect would otherwise divide by zero.
    const float nearPlane = std::max(0.01f, camera.nearClipPlane);
    v.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), std::max(aspect, 0.01f), nearPlane,
                                         std::max(camera.farClipPlane, nearPlane + 0.01f));
    v.viewProjection = v.projection * v.view;
    return v;
}

void DrawList::Gather() {
    renderers_.clear();
    cameras_.clear();
    lightings_.clear();
    skidmarks_.clear();
    for (const auto& owned : GameObject::All())
        for (const auto& c : owned->components()) {
            // Whether a renderer is enabled or its object active is left to Cull, so switching
            // either takes effect without gathering again.
            if (auto* r = c->As<MeshRenderer>(); r && r->shape != MeshShape::None) renderers_.push_back(r);
            if (auto* cam = c->As<Camera>()) cameras_.push_back(cam);
            if (auto* l = c->As<SceneLighting>()) lightings_.push_back(l);
            if (auto* m = c->As<Skidmarks>()) skidmarks_.push_back(m);
        }
    // Both counters start at their highest value, so the first Update finds a difference and
    // gathers.
    created_ = GameObject::Created();
    deaths_ = EngineObject::Deaths();
    ++gatherings_;
}

void DrawList::Cull() {
    solid_.clear();
    translucent_.clear();
    casters_.clear();
    const Camera& cam = *view_.camera;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        const MeshRenderer& r = *renderers_[i];
        const GameObject& o = r.gameObject();
        if (!r.enabled || !o.activeInHierarchy()) continue;
        glm::mat4 world = WheelPose(r, o);
        if (r.spin != 0) {
            // The angle is wrapped in double before it narrows to float, since a large angle in
            // float would turn in visible steps. At 90 degrees a second, 10 seconds give 900,
            // which wraps to 180.
            const auto turned = static_cast<float>(std::fmod(static_cast<double>(r.spin) * Time::time(), 360.0));
            world = glm::rotate(world, glm::radians(turned), glm::vec3(0, 1, 0));
        }
        // Ids start at 1, which leaves 0 free to mean no renderer.
        DrawItem item{&r, world * ShapeMatrix(r), 0, static_cast<std::uint32_t>(i + 1)};
        const glm::vec3 centre(item.model[3]);
        item.distance = glm::length(centre - view_.eye);
        const float reach = Reach(r, item.model);
        // Casters are taken before the distance and view tests, because an object behind the eye
        // can still throw its shadow into the picture.
        if (r.castsShadow && item.distance < kShadowReach) casters_.push_back(item);
        // Meshes and terrain skip the distance test: their origin may be far away while their
        // surface is underfoot.
        if (reach < 1e8f && item.distance > cam.DrawDistance(o.layer)) continue;
        if (!InView(view_.viewProjection, centre, reach)) continue;
        (r.material.colour.a < 0.999f ? translucent_ : solid_).push_back(item);
    }
    // Solid near to far (the depth test spares what is behind), the big ones (ground, terrain,
    // scenery meshes) last; translucent far to near (each blends over what is behind it).
    auto big = [](const DrawItem& i) {
        const MeshShape s = i.renderer->shape;
        return s == MeshShape::Plane || s == MeshShape::Terrain || s == MeshShape::Mesh;
    };
    std::sort(solid_.begin(), solid_.end(), [&](const DrawItem& a, const DrawItem& b) {
        // When just one of the two is big, the other goes first; distance decides only within the
        // same group.
        return big(a) != big(b) ? big(b) : a.distance < b.distance;
    });
    std::sort(translucent_.begin(), translucent_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

const Skidmarks* DrawList::skidmarks() const {
    for (const Skidmarks* m : skidmarks_)
        if (m->gameObject().activeInHierarchy()) return m;
    return nullptr;
}

bool DrawList::Update(float aspect) {
    // This must come before ActiveCamera, which reads through the gathered pointers.
    if (created_ != GameObject::Created() || deaths_ != EngineObject::Deaths()) Gather();
    const Camera* cam = ActiveCamera(cameras_);
    lighting_ = nullptr;
    // With several active, the last one gathered wins, whereas skidmarks() takes the first.
    for (const SceneLighting* l : lightings_)
        if (l->gameObject().activeInHierarchy()) lighting_ = l;
    // The view and the draw lists keep the previous frame's contents here, so the caller has to
    // check the result before reading them.
    if (!cam) return false;
    view_ = ViewOf(*cam, aspect);
    Cull();
    return true;
}

}  // namespace kh::render
