// The renderer's own targets: the scene at a share of the window's size, and the renderers'
// ids drawn flat for tests to read which object covers which pixel of a screenshot.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/SceneRenderer.h"

namespace kh::render {

// Takes effect at the next Draw, through EnsureSceneTarget; at 1 the separate target is bypassed.
void SceneRenderer::SetScale(float scale) { scale_ = std::clamp(scale, 0.25f, 1.0f); }

// Needs a current context: glGetString gives null on failure, which counts as not software.
bool SceneRenderer::SoftwareGl() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "Software"));
}

// Makes or resizes the scaled target, 640 x 360 for a 1280 x 720 window at 0.5. It binds sceneFbo_
// only when it rebuilds, so the caller must bind it either way. Each side is at least 1, because
// an empty attachment would leave the framebuffer incomplete.
bool SceneRenderer::EnsureSceneTarget(int width, int height) {
    if (scale_ >= 1) return false;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale_)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale_)));
    if (sceneFbo_ && sceneWidth_ == w && sceneHeight_ == h) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColour_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    // A change of size gives the same names new storage, dropping the old contents.
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    sceneWidth_ = w;
    sceneHeight_ = h;
    return true;
}

void SceneRenderer::EnsureIdTarget(int width, int height) {
    // The size is compared exactly, so repeated calls at one size reuse the target.
    if (idFbo_ && idWidth_ == width && idHeight_ == height) return;
    if (!idFbo_) {
        glGenFramebuffers(1, &idFbo_);
        glGenTextures(1, &idColour_);
        glGenRenderbuffers(1, &idDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, idColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, idDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, idFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, idColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, idDepth_);
    idWidth_ = width;
    idHeight_ = height;
}

// Draws the list and camera as the last Draw left them, without updating, so that the ids match
// the picture already drawn. Skid marks are left out. Afterwards framebuffer 0 is bound, but the
// viewport keeps the size given here.
void SceneRenderer::DrawIds(int width, int height, std::vector<unsigned char>& rgb) {
    EnsureIdTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, idFbo_);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glUseProgram(ids_.id);
    glUniformMatrix4fv(ids_.viewProj, 1, GL_FALSE, glm::value_ptr(list_.view().viewProjection));
    auto flat = [&](const DrawItem& item) {
        // Each byte of the id becomes one channel: 0x010203 is drawn as 1/255, 2/255, 3/255 and
        // reads back as bytes 1, 2, 3. An id of 0 would look like the background.
        glUniform4f(ids_.colour, static_cast<float>((item.id >> 16) & 255) / 255, static_cast<float>((item.id >> 8) & 255) / 255,
                    static_cast<float>(item.id & 255) / 255, 1);
        DrawShape(ids_, item);
    };
    for (const DrawItem& item : list_.solid()) flat(item);
    // Translucent surfaces show both sides, as in TranslucentPass, but here they write depth, so
    // the nearest one owns the pixel.
    glDisable(GL_CULL_FACE);
    for (const DrawItem& item : list_.translucent()) flat(item);
    glDisable(GL_DEPTH_TEST);
    std::vector<unsigned char> rows(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // Rows are packed tightly to fit `rows`: at width 5 a row is 15 bytes, which the default
    // alignment would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    rgb.resize(rows.size());
    const std::size_t line = static_cast<std::size_t>(width) * 3;
    // GL returns the bottom row first, so the rows are turned over: at height 3, output row 0
    // comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * line, line, rgb.data() + static_cast<std::size_t>(y) * line);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace kh::render
