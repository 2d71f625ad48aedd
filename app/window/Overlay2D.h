#pragma once
// The window's 2D pass in GL, over the scene: coloured quads (filled rectangles, turned boxes,
// ring segments) and text in our bitmap font, batched into one buffer that grows to the
// screen's needs once and is then reused, so a frame allocates nothing.
#include <epoxy/gl.h>
#include <string_view>
#include <vector>

namespace kh::app {

struct Rgb {
    unsigned char r, g, b;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class Overlay2D {
public:
    // Needs a current GL 3.3 core context; throws std::runtime_error when its program fails.
    Overlay2D();
    ~Overlay2D();
    Overlay2D(const Overlay2D&) = delete;
    Overlay2D& operator=(const Overlay2D&) = delete;

    void Begin(int width, int height);
    void Fill(const Rect& r, Rgb c, unsigned char alpha = 255);
    // Any four corners, in order round the quad.
    void Quad(const float (&x)[4], const float (&y)[4], Rgb c, unsigned char alpha = 255);
    // A ring of `thickness` pixels round (cx, cy).
    void Ring(float cx, float cy, float radius, float thickness, Rgb c);
    // ASCII text, each glyph `scale` pixels a dot; other bytes draw as the unknown box.
    void Text(int x, int y, int scale, std::string_view s, Rgb c);
    static int TextWidth(std::string_view s, int scale);
    // What follows is drawn only inside `r` (nullptr: the whole screen again).
    void Clip(const Rect* r);
    // Draws what was added since Begin.
    void End();

private:
    struct Vert {
        float x, y, u, v;
        unsigned char r, g, b, a;
    };
    void Corner(float x, float y, float u, float v, Rgb c, unsigned char a);
    void Flush();
    std::vector<Vert> verts_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, font_ = 0;
    GLint screen_ = -1;
    std::size_t capacity_ = 0;  // vertices the GPU buffer holds
    int height_ = 0;
};

}  // namespace kh::app
