#pragma once
// Draws the running scenes through the engine's active camera with OpenGL 3.3 core: the sky,
// the sun's shadow map of the shadow casters, the solid renderers, then the translucent ones
// far to near, all lit by the scene's SceneLighting and faded by its fog. The unit shapes are
// on the GPU from the start; terrain and content meshes go up once, when first seen. A frame
// allocates nothing.
#include <epoxy/gl.h>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Gpu.h"
#include "platform/render/TrackMarks.h"

namespace kh::render {

class SceneRenderer {
public:
    // Needs a current GL 3.3 core context; throws std::runtime_error when a program fails.
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer of `width` x `height`; false when no camera is on.
    bool Draw(int width, int height);
    // Each drawn renderer in the flat colour of its id (red, green, blue = its 24 bits) on
    // black, into an offscreen target, read back as RGB rows top first into `rgb`.
    void DrawIds(int width, int height, std::vector<unsigned char>& rgb);
    const DrawList& list() const { return list_; }
    // The share of the target's size the scene is drawn at (0.25 to 1), then stretched onto it.
    void SetScale(float scale);
    // Whether the context is a software rasteriser (Mesa's llvmpipe or softpipe).
    static bool SoftwareGl();

private:
    static constexpr int kShadowSize = 1024;
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProj = -1, shadowMat = -1, normalMat = -1, size = -1, colour = -1, emissive = -1;
        GLint toSun = -1, sunColour = -1, ambient = -1, horizon = -1, fog = -1, eye = -1, shadowMap = -1;
        GLint inverseViewProj = -1, top = -1, noise = -1;
        void Find();
    };
    const GpuMesh* MeshFor(const MeshRenderer& r);
    void DrawShape(const Program& p, const DrawItem& item);
    void ShadowPass(const SceneLighting& light);
    void SkyPass(const SceneLighting& light);
    void SetLighting(const Program& p, const SceneLighting& light);
    void SurfacePass(const SceneLighting& light);
    void TranslucentPass();
    void TrackPass();
    void DrawLit(const DrawItem& item, int& program);
    void EnsureIdTarget(int width, int height);
    bool EnsureSceneTarget(int width, int height);  // false: drawn straight into the window

    DrawList list_;
    static constexpr int kPatterns = 5;  // SurfacePattern's members
    Program lit_[kPatterns], depth_, ids_, sky_;
    GpuMesh box_, cylinder_, cone_, sphere_, hemisphere_, plane_;
    std::map<int, GpuMesh> tori_;                      // by tube thickness in hundredths
    // Terrain grids and content meshes, each held while on the GPU so that its address is not
    // taken by another one; dropped once no renderer holds it.
    struct Made {
        std::shared_ptr<const void> keep;
        GpuMesh mesh;
    };
    std::map<const void*, Made> made_;
    std::uint64_t gathering_ = 0;
    void DropUnheld();
    TrackMarks tracks_;
    GLuint skyVao_ = 0;
    GLuint noise_ = 0;  // the patterns' soft noise, tiled
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    glm::mat4 shadowMat_{1};
    float scale_ = 1;
    GLuint sceneFbo_ = 0, sceneColour_ = 0, sceneDepth_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    GLuint idFbo_ = 0, idColour_ = 0, idDepth_ = 0;
    int idWidth_ = 0, idHeight_ = 0;
};

}  // namespace kh::render
