#pragma once
// The few GL objects the renderers keep: compiled programs with their uniforms found once,
// and meshes on the GPU. All of them are made at start or when a scene's geometry is new.
#include <epoxy/gl.h>
#include <string>

#include "platform/render/Geometry.h"

namespace kh::render {

// A vertex and a fragment shader linked; throws std::runtime_error with the driver's log.
GLuint LinkProgram(const char* vertex, const char* fragment);

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    void Upload(const Geometry& g);
    void Draw() const;
    void Release();
};

}  // namespace kh::render
