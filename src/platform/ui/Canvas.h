#pragma once
// The root of a screen's widgets: a reference resolution that the scaler maps to any window,
// matching its width, its height or a blend (0 width, 1 height), as phone engines scale a
// canvas. Canvases are drawn by sorting order, then each hierarchy depth first.
#include <vector>

#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace kh {

class GameObject;
class RectTransform;

class Canvas : public Component {
public:
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    int sortingOrder = 0;

    // Written by Layout: screen pixels per canvas unit, and the canvas in its own units.
    float scaleFactor = 1;
    Rect rect;

    // Lays out every widget under the canvas (shown or not, so nothing moves when something
    // appears) for a screen of `width` x `height` pixels.
    void Layout(int width, int height);
};

// Lays out every canvas of the scene for that screen.
void LayoutCanvases(int width, int height);

// The shown objects with a rectangle, on every canvas, in drawing order (what comes later is
// drawn over what comes before).
std::vector<RectTransform*> DrawOrder();

}  // namespace kh
