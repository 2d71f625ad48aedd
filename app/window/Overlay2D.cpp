#include "Overlay2D.h"

#include <cmath>
#include <numbers>

#include "BitmapFont.h"
#include "platform/render/Gpu.h"

namespace kh::app {

namespace {

// The font's 96 printable glyphs side by side, then one white texel column for flat fills.
constexpr int kAtlasWidth = 96 * kGlyphWidth + 1;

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

const char* const kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uFont;
out vec4 outColour;
void main() { outColour = vec4(vColour.rgb, vColour.a * texture(uFont, vUv).r); }
)";

constexpr float kWhiteU = (static_cast<float>(kAtlasWidth) - 0.5f) / kAtlasWidth, kWhiteV = 0.5f / kGlyphHeight;

}  // namespace

Overlay2D::Overlay2D() {
    program_ = render::LinkProgram(kVertex, kFragment);
    screen_ = glGetUniformLocation(program_, "uScreen");
    std::vector<unsigned char> atlas(static_cast<std::size_t>(kAtlasWidth) * kGlyphHeight, 0);
    for (int ch = 32; ch < 128; ++ch) {
        const std::uint8_t* g = Glyph(static_cast<char>(ch));
        for (int row = 0; row < kGlyphHeight; ++row)
            for (int col = 0; col < kGlyphWidth; ++col)
                atlas[static_cast<std::size_t>(row * kAtlasWidth + (ch - 32) * kGlyphWidth + col)] = (g[row] & (0x10 >> col)) ? 255 : 0;
    }
    for (int row = 0; row < kGlyphHeight; ++row) atlas[static_cast<std::size_t>(row * kAtlasWidth + kAtlasWidth - 1)] = 255;
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, kGlyphHeight, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<const void*>(2 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vert), reinterpret_cast<const void*>(4 * sizeof(float)));  // NOLINT(performance-no-int-to-ptr)
    glBindVertexArray(0);
    verts_.reserve(std::size_t{6} * 4096);
}

Overlay2D::~Overlay2D() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &font_);
    glDeleteProgram(program_);
}

void Overlay2D::Begin(int width, int height) {
    verts_.clear();
    height_ = height;
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
}

void Overlay2D::Corner(float x, float y, float u, float v, Rgb c, unsigned char a) { verts_.push_back({x, y, u, v, c.r, c.g, c.b, a}); }

void Overlay2D::Quad(const float (&x)[4], const float (&y)[4], Rgb c, unsigned char alpha) {
    for (int i : {0, 1, 2, 0, 2, 3}) Corner(x[i], y[i], kWhiteU, kWhiteV, c, alpha);
}

void Overlay2D::Fill(const Rect& r, Rgb c, unsigned char alpha) {
    const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const auto x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    Quad({x0, x1, x1, x0}, {y0, y0, y1, y1}, c, alpha);
}

void Overlay2D::Ring(float cx, float cy, float radius, float thickness, Rgb c) {
    constexpr int kSegments = 40;
    const float inner = std::max(0.0f, radius - thickness);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / kSegments;
        const float a1 = static_cast<float>(i + 1) * 2 * std::numbers::pi_v<float> / kSegments;
        Quad({cx + radius * std::cos(a0), cx + radius * std::cos(a1), cx + inner * std::cos(a1), cx + inner * std::cos(a0)},
             {cy + radius * std::sin(a0), cy + radius * std::sin(a1), cy + inner * std::sin(a1), cy + inner * std::sin(a0)}, c);
    }
}

int Overlay2D::TextWidth(std::string_view s, int scale) { return static_cast<int>(s.size()) * (kGlyphWidth + 1) * scale; }

void Overlay2D::Text(int x, int y, int scale, std::string_view s, Rgb c) {
    const float h = static_cast<float>(kGlyphHeight * scale), w = static_cast<float>(kGlyphWidth * scale);
    int at = 0;
    for (const char raw : s) {
        // As AsciiText: a character beyond ASCII is one dash, its continuation bytes nothing.
        const auto b = static_cast<unsigned char>(raw);
        if (b >= 0x80 && b < 0xc0) continue;
        const int ch = b >= 0xc0 ? '-' : b < 32 || b == 127 ? 127 : b;
        const float u0 = static_cast<float>((ch - 32) * kGlyphWidth) / kAtlasWidth, u1 = u0 + static_cast<float>(kGlyphWidth) / kAtlasWidth;
        const float x0 = static_cast<float>(x) + static_cast<float>(at++) * static_cast<float>((kGlyphWidth + 1) * scale);
        const auto y0 = static_cast<float>(y);
        const float xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y0, y0, y0 + h, y0 + h}, us[4] = {u0, u1, u1, u0}, vs[4] = {0, 0, 1, 1};
        for (int k : {0, 1, 2, 0, 2, 3}) Corner(xs[k], ys[k], us[k], vs[k], c, 255);
    }
}

void Overlay2D::Flush() {
    if (verts_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (verts_.size() > capacity_) {
        capacity_ = verts_.capacity();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vert)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(verts_.size() * sizeof(Vert)), verts_.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, font_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
    glDisable(GL_BLEND);
    verts_.clear();
}

void Overlay2D::Clip(const Rect* r) {
    Flush();
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(r->x, height_ - r->y - r->h, r->w, r->h);
}

void Overlay2D::End() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace kh::app
