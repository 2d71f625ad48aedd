/*
 * Gathers coloured, textured triangles in screen pixels and draws them in batches from one atlas
 * texture. After Begin, Quad and Textured only add to verts_; Flush sends the batch to GL. Clip,
 * End and a full atlas flush first, because waiting quads depend on the scissor and the texels
 * they were added under. Reserve finds room in the atlas and Upload fills it. A current GL context
 * is needed throughout, the destructor included.
 */
#include "Overlay2D.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Gpu.h"

namespace kh::app {

namespace {

// Takes pixels from the top left to GL's range of -1 to 1 with y upwards. On an 800 x 600 screen,
// (400, 150) becomes (0, 0.5).
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The atlas holds premultiplied texels; the vertex colour is premultiplied here.
const char* const kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 outColour;
void main() { outColour = texture(uAtlas, vUv) * vec4(vColour.rgb * vColour.a, vColour.a); }
)";

// The white texels for flat fills: a 4 x 4 block in the corner, sampled at its middle.
constexpr int kWhiteSide = 4;
// At the block's middle, linear filtering takes in white texels only, so flat fills keep their
// exact colour.
constexpr float kWhiteUv = 2.0f / Overlay2D::kAtlasSize;

}  // namespace

Overlay2D::Overlay2D() {
    program_ = render::LinkProgram(kVertex, kFragment);
    screen_ = glGetUniformLocation(program_, "uScreen");
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ClearAtlas();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<const void*>(2 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
    glEnableVertexAttribArray(2);
    // The offsets must match Vert: two floats of position, two of atlas place, then four colour
    // bytes, which GL scales from 0..255 to 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vert), reinterpret_cast<const void*>(4 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
    glBindVertexArray(0);
    verts_.reserve(std::size_t{6} * 8192);
}

Overlay2D::~Overlay2D() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &atlas_);
    glDeleteProgram(program_);
}

void Overlay2D::ClearAtlas() {
    // Cleared texel by texel once, so a glyph's neighbourhood reads as nothing.
    std::vector<std::uint8_t> zero(static_cast<std::size_t>(kAtlasSize) * 64 * 4, 0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Goes down in strips of 64 rows, so kAtlasSize has to be a multiple of 64 or the last strip
    // would be refused.
    for (int y = 0; y < kAtlasSize; y += 64)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, kAtlasSize, 64, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
    const std::vector<std::uint8_t> white(static_cast<std::size_t>(kWhiteSide) * kWhiteSide * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWhiteSide, kWhiteSide, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    shelfX_ = kWhiteSide + 2;
    shelfY_ = 0;
    shelfH_ = kWhiteSide;
    // Tells holders of places in the atlas, such as GlPainter, that these no longer count.
    ++generation_;
}

bool Overlay2D::Reserve(int w, int h, AtlasRect& out) {
    // A texel of clear room round each, so filtering never reaches a neighbour.
    const int gw = w + 2, gh = h + 2;
    if (gw > kAtlasSize || gh > kAtlasSize || w <= 0 || h <= 0) return false;
    // Places go left to right on a shelf as high as its tallest entry; a full row starts a new
    // shelf below. In a fresh atlas a 10 x 12 glyph lands at (7, 1), and the next place starts at
    // x 18.
    if (shelfX_ + gw > kAtlasSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + gh > kAtlasSize) {
        // Waiting quads still point at the old texels, so they are drawn before these are wiped.
        Flush();
        ClearAtlas();
        return Reserve(w, h, out);
    }
    out = {shelfX_ + 1, shelfY_ + 1, w, h};
    shelfX_ += gw;
    shelfH_ = std::max(shelfH_, gh);
    return true;
}

// Expects tightly packed rows, w * h * 4 bytes, already premultiplied.
void Overlay2D::Upload(const AtlasRect& r, const std::uint8_t* rgba) {
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void Overlay2D::Begin(int width, int height) {
    verts_.clear();
    // Kept for Clip, which has to turn y over.
    height_ = height;
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
}

void Overlay2D::Quad(const float (&x)[4], const float (&y)[4], const Rgba (&c)[4]) {
    // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must come in
    // order round the shape.
    for (int i : {0, 1, 2, 0, 2, 3}) Corner(x[i], y[i], kWhiteUv, kWhiteUv, c[i]);
}

void Overlay2D::Textured(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba top,
                         Rgba bottom) {
    // Atlas places arrive in texels and are scaled to 0..1 here.
    constexpr float k = 1.0f / kAtlasSize;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0 * k, u1 * k, u1 * k, u0 * k}, vs[4] = {v0 * k, v0 * k, v1 * k, v1 * k};
    const Rgba cs[4] = {top, top, bottom, bottom};
    for (int i : {0, 1, 2, 0, 2, 3}) Corner(xs[i], ys[i], us[i], vs[i], cs[i]);
}

void Overlay2D::Flush() {
    if (verts_.empty()) return;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (verts_.size() > capacity_) {
        // The buffer takes the vector's capacity rather than its size, so it is reallocated only
        // when the vector has grown.
        capacity_ = verts_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vert)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vert)), verts_.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glEnable(GL_BLEND);
    // The shader's colour is already multiplied by its alpha, so it is added as it stands.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Later quads must cover earlier ones whatever the depth buffer holds. Depth test and culling
    // stay off afterwards, so a 3D pass has to turn them on again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    glDisable(GL_BLEND);
    verts_.clear();
}

void Overlay2D::Clip(const Rect* r) {
    // The quads gathered so far belong to the old clip.
    Flush();
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Rounded outwards, so pixels the box only partly covers are kept.
    const int x0 = static_cast<int>(std::floor(r->x)), y0 = static_cast<int>(std::floor(r->y));
    const int x1 = static_cast<int>(std::ceil(r->xMax())), y1 = static_cast<int>(std::ceil(r->yMax()));
    glEnable(GL_SCISSOR_TEST);
    // GL counts the scissor from the bottom: on a height of 600, a box from y 100 to 150 starts at
    // 450 and is 50 high.
    glScissor(x0, height_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Overlay2D::End() {
    // Comes before the scissor is switched off, so the last batch is still clipped.
    Flush();
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace kh::app
