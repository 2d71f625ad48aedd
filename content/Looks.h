#pragma once
// What the scenes look like: materials, the shapes that content hangs on its objects (the
// physics shapes are not the pictures), the trucks' and cars' bodies, scenery and the light
// of each environment. Only the window draws them; headless runs carry them unread.
#include <string>
#include <vector>

#include "content/LevelData.h"
#include "platform/GameObject.h"
#include "platform/Rendering.h"

namespace kh::content::looks {

// The environments, each with its own ground, trees and light.
enum class Climate { Offroad, Snow, Summer, Showroom };
// The climate of a driving scene by its name.
Climate ClimateOf(const std::string& scene);

Material Paint(const std::string& name, Rgba colour, SurfacePattern pattern = SurfacePattern::Plain, float emissive = 0);
// `o`'s renderer (the one it has, or a new one) given a shape, size and material.
MeshRenderer& Show(GameObject& o, MeshShape shape, const Vector3& size, const Material& material, bool shadow = false);
// Another picture on `parent`: a renderer of its own (after the one the game reads), its shape at
// `at` in the parent's space. A renderer is cheaper than an object, which every walk visits.
MeshRenderer& Part(GameObject& parent, MeshShape shape, const Vector3& size, const Material& material, const Vector3& at,
                   const Quaternion& turn = Quaternion::identity(), bool shadow = false);

// Small parts of one material merged into one mesh, made when first drawn: a few objects
// instead of one per part. A tube's size is its diameter in x and its length in y (in z for a
// tube along z).
struct Piece {
    enum Kind { Box, TubeX, TubeY, TubeZ } kind;
    Vector3 at, size;
};
MeshData MergedPieces(const std::vector<Piece>& pieces);
// A renderer on `parent` drawing `pieces` (none: nothing is made); it goes to `out` when given.
void Merge(GameObject& parent, const Material& material, std::vector<Piece> pieces, bool shadow,
           std::vector<MeshRenderer*>* out = nullptr);
void Merge(GameObject& parent, const Material& material, std::vector<Piece> pieces, bool shadow,
           std::vector<MeshRenderer*>& out);

// The scene's light, sky and fog (a "Lighting" object).
void AddLighting(Climate climate);
Material GroundOf(Climate climate);

// A car's body over its root (traffic, computer and roaming cars): `size` is its box.
void CarLook(GameObject& root, const Rgba& paint, const Vector3& size);
// A wheel's tyre and rim, its axle along x; drawn at `wheel`'s pose when it is a wheel collider.
void WheelLook(MeshRenderer& tyre, float radius, float width, Component* wheel = nullptr);

// Trees and bushes beside a level's way (its course, or its race loop), never on the road or in
// its water, standing on `terrain`: a few meshes under one object, one per material, without colliders.
void Scenery(GameObject& level, const LevelDesign& design, const TerrainDesign& terrain, Climate climate, unsigned seed);
// The same scattered round `centre` out to `radius` (free drive), clear of `water`.
void ScatterScenery(GameObject& parent, const Vector3& centre, float radius, const std::vector<BoxDesign>& water,
                    const TerrainDesign& terrain, Climate climate, unsigned seed);
// Hills or mountains far round the scene's middle, over the fog.
void Backdrop(Climate climate);

}  // namespace kh::content::looks
