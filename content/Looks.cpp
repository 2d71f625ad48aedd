#include "content/Looks.h"

#include <cmath>

namespace kh::content::looks {

Climate ClimateOf(const std::string& scene) {
    if (scene.find("Snow") != std::string::npos) return Climate::Snow;
    if (scene.find("Summer") != std::string::npos) return Climate::Summer;
    return Climate::Offroad;
}

Material Paint(const std::string& name, Rgba colour, SurfacePattern pattern, float emissive) {
    return Material{name, colour, emissive, pattern};
}

MeshRenderer& Show(GameObject& o, MeshShape shape, const Vector3& size, const Material& material, bool shadow) {
    auto* r = o.GetComponent<MeshRenderer>();
    if (!r) r = &o.AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->material = material;
    r->castsShadow = shadow;
    return *r;
}

MeshRenderer& Part(GameObject& parent, const std::string& name, MeshShape shape, const Vector3& size, const Material& material,
                   const Vector3& at, const Quaternion& turn, bool shadow) {
    auto& o = GameObject::Create(name, &parent.transform());
    o.transform().localPosition = at;
    o.transform().localRotation = turn;
    return Show(o, shape, size, material, shadow);
}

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
        case Climate::Offroad: break;
    }
    return Paint("dirt", {0.4f, 0.4f, 0.24f, 1}, SurfacePattern::Mottled);
}

void WheelLook(MeshRenderer& tyre, float radius, float width) {
    tyre.shape = MeshShape::Cylinder;
    tyre.size = {radius * 2, width, radius * 2};
    tyre.turn = Quaternion::Euler(0, 0, 90);  // the cylinder's axis along x
    tyre.material.colour = {0.09f, 0.09f, 0.09f, 1};
    tyre.castsShadow = true;
    auto& rim = GameObject::Create("Rim", &tyre.gameObject().transform());
    Show(rim, MeshShape::Cylinder, {radius * 1.1f, width * 1.04f, radius * 1.1f}, Paint("rim", {0.7f, 0.7f, 0.68f, 1}))
        .turn = Quaternion::Euler(0, 0, 90);
}

void CarLook(GameObject& root, const Rgba& paint, const Vector3& size) {
    const Material body = Paint(root.name + "_paint", paint);
    const Material glass = Paint("car_glass", {0.15f, 0.2f, 0.26f, 1});
    Part(root, "CarBody", MeshShape::Box, {size.x, size.y * 0.5f, size.z}, body, {0, size.y * 0.42f, 0}, Quaternion::identity(), true);
    Part(root, "CarCabin", MeshShape::Box, {size.x * 0.86f, size.y * 0.4f, size.z * 0.5f}, glass, {0, size.y * 0.85f, -size.z * 0.08f});
    const float r = size.y * 0.22f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            auto& w = GameObject::Create("CarWheel", &root.transform());
            w.transform().localPosition = {x * size.x * 0.45f, r, z * size.z * 0.32f};
            WheelLook(w.AddComponent<MeshRenderer>(), r, 0.3f);
        }
    Part(root, "HeadLamps", MeshShape::Box, {size.x * 0.8f, 0.12f, 0.05f}, Paint("head_lamp", {1, 0.97f, 0.8f, 1}, SurfacePattern::Plain, 1),
         {0, size.y * 0.5f, size.z / 2});
}

}  // namespace kh::content::looks
