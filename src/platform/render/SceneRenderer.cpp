/*
 * Owns the GL objects the passes draw with: programs, unit shapes, the noise texture and the
 * shadow map are made in the constructor and freed in the destructor, both with the context
 * current. MeshFor maps a renderer to its mesh, building tori, terrain and content meshes when
 * first asked and caching them. DropUnheld later frees the terrain and content meshes that nothing
 * else holds.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/render/Shaders.h"

namespace kh::render {

// Needs id set to a linked program. A name the program does not use gives -1, so one struct serves
// the lit, depth, id and sky programs alike.
void SceneRenderer::Program::Find() {
    auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel");
    viewProj = at("uViewProj");
    shadowMat = at("uShadowMat");
    normalMat = at("uNormalMat");
    size = at("uSize");
    colour = at("uColour");
    emissive = at("uEmissive");
    toSun = at("uToSun");
    sunColour = at("uSunColour");
    ambient = at("uAmbient");
    horizon = at("uHorizon");
    fog = at("uFog");
    eye = at("uEye");
    shadowMap = at("uShadowMap");
    inverseViewProj = at("uInverseViewProj");
    top = at("uTop");
    noise = at("uNoise");
}

namespace {

// Value noise that tiles: random texels blurred a few times round the edges.
std::vector<unsigned char> NoiseTexels(int side) {
    std::vector<float> v(static_cast<std::size_t>(side * side)), next(v.size());
    // A fixed seed gives the same texture on each run; it must not be 0, from which these xor
    // shifts would never leave 0.
    std::uint32_t seed = 2463534242u;
    for (float& x : v) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        x = static_cast<float>(seed & 0xffff) / 65535.0f;
    }
    // Adding side before the remainder wraps the edges: with side 64, x = -1 reads column 63. This
    // is what makes the result tile.
    auto at = [&](int x, int y) { return v[static_cast<std::size_t>(((y + side) % side) * side + (x + side) % side)]; };
    // Each pass reads v and writes next, so no texel sees a neighbour already blurred. The
    // weights, four ones and a two, are divided by 6 to keep the mean.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                next[static_cast<std::size_t>(y * side + x)] = (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1) + 2 * at(x, y)) / 6;
        v.swap(next);
    }
    // Blurring narrows the range, so it is stretched back to 0 to 255: between 0.3 and 0.7, a 0.5
    // becomes about 127. The 1e-3 floor guards against a flat field.
    float lo = 1, hi = 0;
    for (float x : v) lo = std::min(lo, x), hi = std::max(hi, x);
    std::vector<unsigned char> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = static_cast<unsigned char>(255 * (v[i] - lo) / std::max(hi - lo, 1e-3f));
    return out;
}

}  // namespace

SceneRenderer::SceneRenderer() {
    for (int i = 0; i < kPatterns; ++i) {
        // GLSL wants the version line first, so kLitFragment carries none and the define goes
        // between them.
        const std::string fragment = "#version 330 core\n#define PATTERN " + std::to_string(i) + "\n" + shaders::kLitFragment;
        lit_[i].id = LinkProgram(shaders::kLitVertex, fragment.c_str());
        lit_[i].Find();
    }
    depth_.id = LinkProgram(shaders::kDepthVertex, shaders::kDepthFragment);
    ids_.id = LinkProgram(shaders::kDepthVertex, shaders::kIdFragment);
    sky_.id = LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment);
    for (Program* p : {&depth_, &ids_, &sky_}) p->Find();
    box_.Upload(UnitBox());
    cylinder_.Upload(UnitCylinder(24));
    cone_.Upload(UnitCone(20));
    sphere_.Upload(UnitSphere(20, 12));
    hemisphere_.Upload(UnitHemisphere(20, 6));
    plane_.Upload(UnitPlane());
    glGenVertexArrays(1, &skyVao_);
    constexpr int kNoiseSide = 64;
    const std::vector<unsigned char> texels = NoiseTexels(kNoiseSide);
    glGenTextures(1, &noise_);
    glBindTexture(GL_TEXTURE_2D, noise_);
    // Texels are single bytes, and GL's default of 4 would expect padding after rows whose length
    // is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSide, kNoiseSide, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    // There are no mipmaps, and the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the comparison, 1 where the reference is no
    // deeper than the stored depth, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // With no colour attachment, a 3.3 framebuffer is complete only when it neither draws to nor
    // reads from a colour buffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh* m : {&box_, &cylinder_, &cone_, &sphere_, &hemisphere_, &plane_}) m->Release();
    for (auto& [k, m] : tori_) m.Release();
    for (auto& [k, m] : made_) m.mesh.Release();
    for (const Program& p : lit_) glDeleteProgram(p.id);
    for (const Program* p : {&depth_, &ids_, &sky_}) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteTextures(1, &noise_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    // The scene and id targets are made on first use, so they may not exist.
    if (sceneFbo_) {
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteRenderbuffers(1, &sceneColour_);
        glDeleteRenderbuffers(1, &sceneDepth_);
    }
    if (idFbo_) {
        glDeleteFramebuffers(1, &idFbo_);
        glDeleteTextures(1, &idColour_);
        glDeleteRenderbuffers(1, &idDepth_);
    }
}

// The pointer belongs to the renderer; map nodes do not move, so it survives later insertions.
// Null means nothing to draw: a terrain or mesh without data, or a capsule, which DrawShape builds
// itself.
const GpuMesh* SceneRenderer::MeshFor(const MeshRenderer& r) {
    switch (r.shape) {
        case MeshShape::Box: return &box_;
        case MeshShape::Cylinder: return &cylinder_;
        case MeshShape::Cone: return &cone_;
        case MeshShape::Sphere: return &sphere_;
        case MeshShape::Plane: return &plane_;
        case MeshShape::Torus: {
            // Tori with nearly the same proportions share a mesh: x 2 and z 0.5 give key 25. The
            // clamp caps the cache at 100 entries.
            const int key = std::clamp(static_cast<int>(std::lround(r.size.z / std::max(r.size.x, 0.01f) * 100)), 1, 100);
            auto [it, made] = tori_.try_emplace(key);
            if (made) it->second.Upload(UnitTorus(static_cast<float>(key) / 100, 40, 10));
            return &it->second;
        }
        case MeshShape::Terrain:
        case MeshShape::Mesh: {
            const bool terrain = r.shape == MeshShape::Terrain;
            std::shared_ptr<const void> keep = terrain ? std::shared_ptr<const void>(r.terrain) : std::shared_ptr<const void>(r.mesh);
            if (!keep) return nullptr;
            // Keyed by address and uploaded once, so data changed in place at the same address
            // would not reach the GPU.
            auto [it, made] = made_.try_emplace(keep.get());
            if (made) {
                it->second.keep = std::move(keep);
                it->second.mesh.Upload(terrain ? TerrainGeometry(*r.terrain) : MeshGeometry(r.mesh->data()));
            }
            return &it->second.mesh;
        }
        default: return nullptr;
    }
}

void SceneRenderer::DropUnheld() {
    for (auto it = made_.begin(); it != made_.end();)
        if (it->second.keep.use_count() == 1) {
            // Erasing the entry would not free the GL names, so they are released first.
            it->second.mesh.Release();
            it = made_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace kh::render
