/*
 * Holds the GLSL sources that SceneRenderer links into its lit, depth, id and sky programs.
 * Uniform names must match those looked up in Program::Find, where a misspelt one would silently
 * give -1, and attribute locations must match GpuMesh::Upload. The lit fragment source cannot be
 * compiled alone: its version line and PATTERN are put in front first.
 */
#include "platform/render/Shaders.h"

namespace kh::render::shaders {

// vLocal is the unit shape's position times its size, so stripes and checks keep their width on a
// stretched shape.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uShadowMat;
uniform mat3 uNormalMat;
uniform vec3 uSize;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLocal = aPos * uSize;
    vShadow = uShadowMat * w;
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vShadow;
uniform vec4 uColour;
uniform float uEmissive;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uHorizon;
uniform float uFog;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uNoise;
out vec4 outColour;
// Soft noise from a small tiled texture: cheaper than working it out for every pixel.
float Noise(vec2 p) { return texture(uNoise, p / 16.0).r; }
// One program per pattern (PATTERN is defined before this source): the software rasteriser
// would otherwise run every pattern's work for every pixel.
vec3 Pattern(vec3 base) {
#if PATTERN == 1
    return base * (0.78 + 0.28 * Noise(vWorld.xz * 0.12) + 0.14 * Noise(vWorld.xz * 1.3));
#elif PATTERN == 2
    float across = abs(vLocal.x);
    vec3 c = base * (0.88 + 0.2 * Noise(vWorld.xz * 0.8));
    if (abs(across - 1.1) < 0.35) c *= 0.8;
    if (across < 0.1 && fract(vLocal.z / 8.0) < 0.45) c = vec3(0.92, 0.88, 0.7);
    return c;
#elif PATTERN == 3
    return fract((vLocal.x + vLocal.y) * 0.8) < 0.5 ? base : vec3(0.95);
#elif PATTERN == 4
    return mod(floor(vLocal.x * 2.0) + floor(vLocal.y * 2.0), 2.0) < 1.0 ? vec3(0.05) : vec3(0.97);
#else
    return base;
#endif
}
float Lit(vec3 n) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.006 * (1.0 - dot(n, uToSun)), 0.002);
    // One look: the map's linear filter already compares the four nearest texels.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 base = Pattern(uColour.rgb);
    float sun = max(dot(n, uToSun), 0.0) * Lit(n);
    vec3 c = base * (uAmbient + uSunColour * sun);
    c = mix(c, base, uEmissive);
    float fog = 1.0 - exp(-uFog * length(vWorld - uEye));
    outColour = vec4(mix(c, uHorizon, clamp(fog, 0.0, 1.0)), uColour.a);
}
)";

// Shared by the shadow pass, which passes the sun's matrix as uViewProj, and the id pass, which
// passes the camera's.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the depth is written without the shader's help.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// No light or fog may touch the colour, or the id could not be read back from it.
const char* const kIdFragment = R"(#version 330 core
uniform vec4 uColour;
out vec4 outColour;
void main() { outColour = uColour; }
)";

// Vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a vertex buffer.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vClip;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vClip = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing is
}
)";

// The view ray runs from the pixel's point on the near plane to the one on the far plane, each
// divided by w. The power 0.6 lifts the top colour in early: at d.y 0.5 the mix is already 0.66.
// The sun is a tight disc (power 600) within a faint wide glow (power 12).
const char* const kSkyFragment = R"(#version 330 core
in vec2 vClip;
uniform mat4 uInverseViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uToSun;
uniform vec3 uSunColour;
out vec4 outColour;
void main() {
    vec4 a = uInverseViewProj * vec4(vClip, -1.0, 1.0), b = uInverseViewProj * vec4(vClip, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = max(d.y, 0.0);
    vec3 c = mix(uHorizon, uTop, pow(up, 0.6));
    if (d.y < 0.0) c = uHorizon * 0.92;
    float sun = max(dot(d, uToSun), 0.0);
    c += uSunColour * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.15);
    outColour = vec4(c, 1.0);
}
)";

}  // namespace kh::render::shaders
