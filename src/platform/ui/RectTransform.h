#pragma once
// Where a widget lies, as phone engines place user-interface objects: anchors (fractions of
// the parent's rectangle), a pivot (a fraction of the widget's own), the pivot's offset from
// the anchors' point and the size beyond the anchors' span, in canvas units. The layout pass
// (Canvas.h) turns them into rectangles; an object without one covers its parent's rectangle.
#include "platform/Component.h"
#include "platform/ui/Rect.h"

namespace kh {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // Written by the layout pass, in canvas units from the canvas's top-left corner: the
    // rectangle, and the part of the screen where it can be seen and touched (a scroll view's
    // viewport cuts its content).
    Rect rect;
    Rect clip;
    float scale = 1;  // screen pixels per canvas unit
    bool laidOut = false;

    Rect screenRect() const { return rect.Scaled(scale); }
    Rect visibleScreenRect() const { return rect.Intersect(clip).Scaled(scale); }

    // Places this rectangle in `parent` (canvas units) by its anchors, pivot, position and size.
    Rect Place(const Rect& parent) const;
};

}  // namespace kh
