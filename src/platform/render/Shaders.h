#pragma once
// GLSL 3.30 core sources of the scene's programs.
namespace kh::render::shaders {

// The lit surfaces: sun with a shadow map, ambient, the material's pattern and emission, fog.
// The fragment source has no version line: it is compiled once per pattern, after
// "#version 330 core" and "#define PATTERN n".
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, from the sun (the shadow map).
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Each renderer in a flat colour of its own (which object covers which pixel, for tests).
extern const char* const kIdFragment;
// The sky behind everything: a full-screen triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace kh::render::shaders
