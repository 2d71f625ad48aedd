#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/render/Shaders.h"

namespace kh::render {

void SceneRenderer::Program::Find() {
    auto at = [this](const char* name) { return glGetUniformLocation(id, name); };
    model = at("uModel");
    viewProj = at("uViewProj");
    shadowMat = at("uShadowMat");
    normalMat = at("uNormalMat");
    size = at("uSize");
    colour = at("uColour");
    emissive = at("uEmissive");
    pattern = at("uPattern");
    toSun = at("uToSun");
    sunColour = at("uSunColour");
    ambient = at("uAmbient");
    horizon = at("uHorizon");
    fog = at("uFog");
    eye = at("uEye");
    shadowMap = at("uShadowMap");
    inverseViewProj = at("uInverseViewProj");
    top = at("uTop");
}

SceneRenderer::SceneRenderer() {
    lit_.id = LinkProgram(shaders::kLitVertex, shaders::kLitFragment);
    depth_.id = LinkProgram(shaders::kDepthVertex, shaders::kDepthFragment);
    ids_.id = LinkProgram(shaders::kDepthVertex, shaders::kIdFragment);
    sky_.id = LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment);
    for (Program* p : {&lit_, &depth_, &ids_, &sky_}) p->Find();
    box_.Upload(UnitBox());
    cylinder_.Upload(UnitCylinder(24));
    cone_.Upload(UnitCone(20));
    sphere_.Upload(UnitSphere(20, 12));
    hemisphere_.Upload(UnitHemisphere(20, 6));
    plane_.Upload(UnitPlane());
    glGenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    for (GpuMesh* m : {&box_, &cylinder_, &cone_, &sphere_, &hemisphere_, &plane_}) m->Release();
    for (auto& [k, m] : tori_) m.Release();
    for (auto& [k, m] : made_) m.mesh.Release();
    for (const Program* p : {&lit_, &depth_, &ids_, &sky_}) glDeleteProgram(p->id);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowMap_);
    if (idFbo_) {
        glDeleteFramebuffers(1, &idFbo_);
        glDeleteTextures(1, &idColour_);
        glDeleteRenderbuffers(1, &idDepth_);
    }
}

const GpuMesh* SceneRenderer::MeshFor(const MeshRenderer& r) {
    switch (r.shape) {
        case MeshShape::Box: return &box_;
        case MeshShape::Cylinder: return &cylinder_;
        case MeshShape::Cone: return &cone_;
        case MeshShape::Sphere: return &sphere_;
        case MeshShape::Plane: return &plane_;
        case MeshShape::Torus: {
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
            auto [it, made] = made_.try_emplace(keep.get());
            if (made) {
                it->second.keep = std::move(keep);
                it->second.mesh.Upload(terrain ? TerrainGeometry(*r.terrain) : MeshGeometry(*r.mesh));
            }
            return &it->second.mesh;
        }
        default: return nullptr;
    }
}

void SceneRenderer::DropUnheld() {
    for (auto it = made_.begin(); it != made_.end();)
        if (it->second.keep.use_count() == 1) {
            it->second.mesh.Release();
            it = made_.erase(it);
        } else {
            ++it;
        }
}

}  // namespace kh::render
