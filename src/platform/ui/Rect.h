#pragma once
// Points and rectangles of the user-interface layout. Screen and canvas coordinates both run
// x to the right and y down from the top-left corner, as touches and windows count them.
#include <algorithm>

namespace kh {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool Contains(float px, float py) const { return px >= x && px < xMax() && py >= y && py < yMax(); }
    // Shares an area (touching edges do not count).
    bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
    // Lies wholly inside `o`, within `slack` units.
    bool Inside(const Rect& o, float slack = 0.01f) const {
        return x >= o.x - slack && y >= o.y - slack && xMax() <= o.xMax() + slack && yMax() <= o.yMax() + slack;
    }
    Rect Intersect(const Rect& o) const {
        const float left = std::max(x, o.x), top = std::max(y, o.y);
        const float right = std::min(xMax(), o.xMax()), bottom = std::min(yMax(), o.yMax());
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }
    Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
    Rect Moved(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kh
