#pragma once
// The window's 2D pass in GL, over the scene: triangles of one texture, the atlas, which holds
// a white texel for flat fills and whatever the painter puts in it once (glyphs, pictures,
// rounded corners), batched into one buffer that grows to the screen's needs once and is then
// reused, so a frame allocates nothing. Colours blend with premultiplied alpha.
#include <epoxy/gl.h>
#include <cstdint>
#include <vector>

#include "platform/render/Painter.h"

namespace kh::app {

using render::Rgba;

// Texels of the atlas.
struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Overlay2D {
public:
    static constexpr int kAtlasSize = 2048;

    // Needs a current GL 3.3 core context; throws std::runtime_error when its program fails.
    Overlay2D();
    ~Overlay2D();
    Overlay2D(const Overlay2D&) = delete;
    Overlay2D& operator=(const Overlay2D&) = delete;

    void Begin(int width, int height);
    // A quad with a colour at each corner, in order round it, over the white texel.
    void Quad(const float (&x)[4], const float (&y)[4], const Rgba (&c)[4]);
    // Texels [u0, u1) x [v0, v1) of the atlas over the axis-aligned box (x0, y0)-(x1, y1).
    void Textured(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Rgba top,
                  Rgba bottom);
    // What follows is drawn only inside `r` (nullptr: the whole screen again).
    void Clip(const Rect* r);
    // Draws what was added since Begin.
    void End();

    // Room in the atlas for w x h texels. When it is full, what was added so far is drawn, the
    // atlas starts empty (generation() moves: every cache of it starts again) and the room
    // comes from there; false only for a size the atlas cannot hold.
    bool Reserve(int w, int h, AtlasRect& out);
    // Premultiplied RGBA texels, rows top first, into a reserved rectangle.
    void Upload(const AtlasRect& r, const std::uint8_t* rgba);
    std::uint64_t generation() const { return generation_; }

private:
    struct Vert {
        float x, y, u, v;
        unsigned char r, g, b, a;
    };
    void Corner(float x, float y, float u, float v, Rgba c) { verts_.push_back({x, y, u, v, c.r, c.g, c.b, c.a}); }
    void Flush();
    void ClearAtlas();
    std::vector<Vert> verts_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
    GLint screen_ = -1;
    std::size_t capacity_ = 0;  // vertices the GPU buffer holds
    int height_ = 0;
    // The atlas's shelves: rows of rectangles, filled left to right, top to bottom.
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace kh::app
