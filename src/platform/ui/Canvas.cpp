/*
 * Turns anchors into rectangles from the top down. Each canvas picks its scale for the screen,
 * then LayOut walks its children, handing on the parent's rectangle and the clip so far and
 * writing the results into each RectTransform. DrawOrder gathers the shown objects without laying
 * them out, so whoever reads their rectangles needs a layout pass first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/ui/RectTransform.h"

namespace kh {

Rect RectTransform::Place(const Rect& parent) const {
    const float left = parent.x + parent.width * anchorMin.x, right = parent.x + parent.width * anchorMax.x;
    const float top = parent.y + parent.height * anchorMin.y, bottom = parent.y + parent.height * anchorMax.y;
    const float w = right - left + sizeDelta.x, h = bottom - top + sizeDelta.y;
    // The pivot's point is found first and the size spread around it. In a parent 200 wide,
    // anchors 0 to 1, pivot 0.5 and sizeDelta -20 give a width of 180 at x 10.
    const float px = left + (right - left) * pivot.x + anchoredPosition.x;
    const float py = top + (bottom - top) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

namespace {

void LayOut(Transform& t, Rect parent, Rect clip, float scale) {
    Rect own = parent;
    if (auto* rt = t.gameObject().GetComponent<RectTransform>()) {
        own = rt->Place(parent);
        rt->rect = own;
        rt->clip = clip;
        rt->scale = scale;
        rt->laidOut = true;
    }
    // A scroll view shows its content through its own rectangle, moved by the scroll position.
    if (auto* scroll = t.gameObject().GetComponent<ScrollRect>(); scroll && scroll->content) {
        // Narrowed, not replaced, so a scroll view inside another stays cut by the outer one too.
        clip = clip.Intersect(own);
        RectTransform& content = *scroll->content;
        Rect placed = content.Place(own);
        const float spare = placed.width - own.width;
        // Content 500 wide in a window of 200 has 300 to spare; position 0.5 starts it 150 left of
        // the window.
        if (scroll->horizontal && spare > 0)
            placed.x = own.x - spare * std::clamp(scroll->horizontalNormalizedPosition, 0.0f, 1.0f);
        // Written here because LayOut would place the content again without the scroll shift. The
        // loop below skips it for the same reason, which works for a direct child of the scroll
        // view.
        content.rect = placed;
        content.clip = clip;
        content.scale = scale;
        content.laidOut = true;
        for (Transform* c : content.transform().children()) LayOut(*c, placed, clip, scale);
        for (Transform* c : t.children())
            if (c != &content.transform()) LayOut(*c, own, clip, scale);
        return;
    }
    for (Transform* c : t.children()) LayOut(*c, own, clip, scale);
}

void Collect(Transform& t, std::vector<RectTransform*>& out) {
    // A hidden object takes its whole subtree out of the order.
    if (!t.gameObject().activeInHierarchy()) return;
    if (auto* rt = t.gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    for (Transform* c : t.children()) Collect(*c, out);
}

}  // namespace

void Canvas::Layout(int width, int height) {
    // At least one pixel, as a size of 0 has no logarithm.
    const float w = static_cast<float>(std::max(1, width)), h = static_cast<float>(std::max(1, height));
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blended in log space, so a window twice as wide and half as high keeps the scale at 1.
    const float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
    scaleFactor = std::exp2(logW + (logH - logW) * m);
    rect = {0, 0, w / scaleFactor, h / scaleFactor};
    for (Transform* c : transform().children()) LayOut(*c, rect, rect, scaleFactor);
}

void LayoutCanvases(int width, int height) {
    for (Canvas* c : GameObject::FindObjectsOfType<Canvas>()) c->Layout(width, height);
}

std::vector<RectTransform*> DrawOrder() {
    std::vector<Canvas*> canvases = GameObject::FindObjectsOfType<Canvas>();
    // Stable, so canvases of equal order stay as they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<RectTransform*> out;
    for (Canvas* c : canvases)
        for (Transform* child : c->transform().children()) Collect(*child, out);
    return out;
}

}  // namespace kh
