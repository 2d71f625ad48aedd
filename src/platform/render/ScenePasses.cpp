// The scene renderer's passes, in the order a frame runs them.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/GameObject.h"
#include "platform/render/SceneRenderer.h"

namespace kh::render {

namespace {

// The square is 90 m wide over 1024 texels, about 9 cm each; a larger value reaches further but
// coarsens the shadows.
constexpr float kShadowHalf = 45;  // metres the shadow map covers each way from its focus

glm::vec3 Vec(const Rgba& c) { return {c.r, c.g, c.b}; }
glm::vec3 Vec(const Vector3& v) { return {v.x, v.y, v.z}; }

// Stands in when the scene has no SceneLighting; being static, it can be handed out by reference.
const SceneLighting& DefaultLighting() {
    static const SceneLighting light;
    return light;
}

// sunDirection is the way the light travels, so it is negated: (0, -2, 0) gives (0, 1, 0). A
// direction of almost no length cannot be normalised and counts as a sun straight overhead.
glm::vec3 ToSun(const SceneLighting& light) {
    const glm::vec3 d = Vec(light.sunDirection);
    return glm::length(d) > 1e-4f ? -glm::normalize(d) : glm::vec3(0, 1, 0);
}

}  // namespace

// One renderer's shape; a capsule is its body and two caps, a torus is scaled to its tube.
void SceneRenderer::DrawShape(const Program& p, const DrawItem& item) {
    // The caller must already have made p the current program, since glUniform calls write to
    // whichever one is in use.
    const MeshRenderer& r = *item.renderer;
    auto one = [&](const GpuMesh& mesh, const glm::mat4& m) {
        glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(m));
        // The inverse transpose keeps normals square to the surface under uneven scaling. The
        // depth and id programs have no such uniform, so they skip the work.
        if (p.normalMat >= 0) glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(glm::inverseTranspose(glm::mat3(m))));
        // A mirroring matrix turns the winding round, so the front face is swapped with it;
        // otherwise culling would remove the visible side.
        glFrontFace(glm::determinant(glm::mat3(m)) < 0 ? GL_CCW : GL_CW);
        mesh.Draw();
    };
    if (p.size >= 0) glUniform3f(p.size, r.size.x, r.size.y, r.size.z);
    if (r.shape == MeshShape::Capsule) {
        // The floor on d avoids a division by zero, and h is never below d, so the body's length
        // cannot go negative. With size x 1 and y 3 the body is scaled to 2 and the caps are moved
        // to 1 and -1.
        const float d = std::max(r.size.x, 0.001f), h = std::max(r.size.y, d);
        // Takes the d, h, d scale back out of the model, so that the caps can be scaled evenly and
        // stay round.
        const glm::mat4 unscaled = glm::scale(item.model, glm::vec3(1 / d, 1 / h, 1 / d));
        one(cylinder_, glm::scale(unscaled, glm::vec3(d, h - d, d)));
        one(hemisphere_, glm::scale(glm::translate(unscaled, glm::vec3(0, (h - d) / 2, 0)), glm::vec3(d)));
        // The negative y scale points the same cap downwards; its negative determinant makes the
        // lambda swap the front face.
        one(hemisphere_, glm::scale(glm::translate(unscaled, glm::vec3(0, -(h - d) / 2, 0)), glm::vec3(d, -d, d)));
        return;
    }
    glm::mat4 m = item.model;
    // MeshFor has already built the tube's thickness into the mesh, so z must scale like x. For x
    // 2 and z 0.5 the factor is 4, which turns a z scale of 0.5 into 2.
    if (r.shape == MeshShape::Torus) m = glm::scale(m, glm::vec3(1, 1, r.size.x / std::max(r.size.z, 0.001f)));
    if (const GpuMesh* mesh = MeshFor(r)) one(*mesh, m);
}

// The casters' depth from the sun, over a square around the ground the camera looks at.
void SceneRenderer::ShadowPass(const SceneLighting& light) {
    const CameraView& v = list_.view();
    glm::vec3 ahead = v.forward;
    ahead.y = 0;
    // The focus lies 27 m ahead of the eye, as ground behind the camera matters less. A camera
    // looking straight up or down has no level direction, and the focus stays at the eye.
    const glm::vec3 focus = v.eye + (glm::length(ahead) > 1e-3f ? glm::normalize(ahead) * (kShadowHalf * 0.6f) : glm::vec3(0));
    const glm::vec3 toSun = ToSun(light);
    // lookAt breaks down when up is parallel to the view, so a sun nearly overhead uses the x axis
    // instead.
    const glm::vec3 up = std::fabs(toSun.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtLH(focus + toSun * 150.0f, focus, up);
    // Depth runs from 1 to 300 with the focus at 150, so casters up to 149 m towards the sun are
    // caught. The NO form gives GL's -1 to 1 depth, which the lit shader maps to 0 to 1.
    shadowMat_ = glm::orthoLH_NO(-kShadowHalf, kShadowHalf, -kShadowHalf, kShadowHalf, 1.0f, 300.0f) * view;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, glm::value_ptr(shadowMat_));
    // With both sides drawn, an open shape such as a plane casts a shadow whichever way it faces.
    glDisable(GL_CULL_FACE);
    for (const DrawItem& item : list_.casters()) DrawShape(depth_, item);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::SkyPass(const SceneLighting& light) {
    glUseProgram(sky_.id);
    // Lets the fragment shader turn screen positions back into world rays.
    const glm::mat4 inverse = glm::inverse(list_.view().viewProjection);
    glUniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(sky_.top, 1, glm::value_ptr(Vec(light.skyTop)));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(Vec(light.skyHorizon)));
    const glm::vec3 toSun = ToSun(light);
    glUniform3fv(sky_.toSun, 1, glm::value_ptr(toSun));
    glUniform3fv(sky_.sunColour, 1, glm::value_ptr(Vec(light.sunColour)));
    glDepthMask(GL_FALSE);
    // The sky's triangle winds counter-clockwise, which is the back face after an unmirrored
    // shape, so culling would drop it.
    glDisable(GL_CULL_FACE);
    // The core profile refuses to draw without a vertex array, even though this one has no
    // attributes.
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Uniforms stay with their program, so once a frame for each program is enough. ShadowPass must
// have run first, as it sets shadowMat_. A uniform the program lacks has location -1, which GL
// ignores.
void SceneRenderer::SetLighting(const Program& p, const SceneLighting& light) {
    const CameraView& v = list_.view();
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniformMatrix4fv(p.shadowMat, 1, GL_FALSE, glm::value_ptr(shadowMat_));
    glUniform3fv(p.toSun, 1, glm::value_ptr(ToSun(light)));
    glUniform3fv(p.sunColour, 1, glm::value_ptr(Vec(light.sunColour)));
    glUniform3fv(p.ambient, 1, glm::value_ptr(Vec(light.ambient)));
    glUniform3fv(p.horizon, 1, glm::value_ptr(Vec(light.skyHorizon)));
    glUniform1f(p.fog, light.fogDensity);
    glUniform3fv(p.eye, 1, glm::value_ptr(v.eye));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glUniform1i(p.shadowMap, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise_);
    glUniform1i(p.noise, 1);
    glActiveTexture(GL_TEXTURE0);
}

// Each shape with its pattern's program and its material.
void SceneRenderer::DrawLit(const DrawItem& item, int& program) {
    const Material& m = item.renderer->material;
    // Keeps an out-of-range pattern inside lit_: 9 would use program 4.
    const int p = std::clamp(static_cast<int>(m.pattern), 0, kPatterns - 1);
    // `program` remembers the last index bound during one pass, sparing needless switches; it
    // holds only while nothing else changes the current program.
    if (p != program) glUseProgram(lit_[p].id);
    program = p;
    glUniform4f(lit_[p].colour, m.colour.r, m.colour.g, m.colour.b, m.colour.a);
    glUniform1f(lit_[p].emissive, m.emissive);
    DrawShape(lit_[p], item);
}

void SceneRenderer::SurfacePass(const SceneLighting& light) {
    for (const Program& p : lit_) SetLighting(p, light);
    // SetLighting has left the last program bound, so -1 makes the first item bind its own.
    int program = -1;
    for (const DrawItem& item : list_.solid()) DrawLit(item, program);
}

// The tyre tracks: dark and half see-through over the ground they were left on.
void SceneRenderer::TrackPass() {
    const Skidmarks* marks = list_.skidmarks();
    if (!marks) return;
    tracks_.Update(*marks);
    // Borrows the plain pattern's program, whose lighting SurfacePass has already set for this
    // frame. The identity model means the marks' vertices are taken as world positions.
    const Program& p = lit_[0];
    glUseProgram(p.id);
    const glm::mat4 one(1);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(one));
    glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
    glUniform3f(p.size, 1, 1, 1);
    glUniform4f(p.colour, 0.1f, 0.08f, 0.06f, 0.5f);
    glUniform1f(p.emissive, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the marks slightly towards the viewer, so they do not flicker against the ground they
    // lie on.
    glPolygonOffset(-1, -1);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    tracks_.Draw();
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
}

// Translucent surfaces far to near over the solid ones, seen from both sides.
void SceneRenderer::TranslucentPass() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Surfaces are still tested against the solid depth but write none, so one translucent surface
    // cannot hide another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    int program = -1;
    for (const DrawItem& item : list_.translucent()) DrawLit(item, program);
    glEnable(GL_CULL_FACE);
    // glClear obeys the depth mask too: left off, it would stop the next frame's depth from being
    // cleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool SceneRenderer::Draw(int width, int height) {
    // A height of 0 counts as 1 to avoid dividing by zero.
    const bool seen = list_.Update(static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    // Meshes can lose their last holder when the list is gathered anew, so made_ is searched only
    // when that count changes.
    if (list_.gatherings() != gathering_) {
        gathering_ = list_.gatherings();
        DropUnheld();
    }
    glEnable(GL_DEPTH_TEST);
    // The sky sits at depth 1, equal to the cleared value; GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (!seen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClearColor(0.08f, 0.1f, 0.14f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return false;
    }
    const SceneLighting& light = list_.lighting() ? *list_.lighting() : DefaultLighting();
    // The scene's own target when drawn at less than the window's size, stretched onto it after.
    const bool scaled = EnsureSceneTarget(width, height);
    const int w = scaled ? sceneWidth_ : width, h = scaled ? sceneHeight_ : height;
    // Runs first because the lit programs need its map and matrix; it leaves its own framebuffer
    // and viewport set, so both are set again below.
    ShadowPass(light);
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? sceneFbo_ : 0);
    glViewport(0, 0, w, h);
    // Colour needs no clearing: the sky covers whatever pixels the solid surfaces leave.
    glClear(GL_DEPTH_BUFFER_BIT);
    // The solid surfaces near to far, then the sky only where none is, at the far plane: the
    // depth test then spares the shading of whatever lies behind something already drawn.
    SurfacePass(light);
    SkyPass(light);
    TrackPass();
    TranslucentPass();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The two sizes differ, so the linear filter smooths the stretch; GL allows that filter
        // for colour but not for depth.
        glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
    return true;
}

}  // namespace kh::render
