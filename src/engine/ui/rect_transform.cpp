/*
 * Places widgets by walking from the root canvas down to an object and resolving anchors at each
 * step. A layout carries a rectangle without the object's rotation and scale, plus a matrix that
 * adds them for the whole chain and a factor to pixels. The RectTransform queries recompute this
 * on each call, so changes to parents show at once, at the cost of a climb to the root.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

// The object's own scale and Z rotation about a pivot point, in its parent's frame.
glm::mat3 localMap(const GameObject& go, glm::vec2 pivotPoint) {
    const Transform& t = go.transform();
    glm::vec3 s = t.localScale();
    glm::vec3 x = t.localRotation() * glm::vec3(1, 0, 0);
    // Only the turn in the screen plane is kept, read from where the rotated x axis points.
    float angle = std::atan2(x.y, x.x);
    float c = std::cos(angle), sn = std::sin(angle);
    glm::mat3 rs(1.f);
    rs[0] = glm::vec3(c * s.x, sn * s.x, 0.f);
    rs[1] = glm::vec3(-sn * s.y, c * s.y, 0.f);
    // Read from right to left: the pivot moves to the origin, scale and rotation act there, and it
    // moves back, so the pivot itself stays put.
    return translation2d(pivotPoint) * rs * translation2d(-pivotPoint);
}

bool hasCanvasAbove(const GameObject& go) {
    for (const GameObject* p = go.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

}  // namespace

RectLayout rootLayout(Canvas& canvas) {
    // A root canvas covers the screen; its own transform does not move it.
    RectLayout l;
    l.canvas = &canvas;
    l.rect = Rect{{0.f, 0.f}, canvas.size()};
    l.pivotPoint = l.rect.center();
    l.scaleFactor = canvas.scaleFactor();
    return l;
}

RectLayout layoutIn(const RectLayout& p, const GameObject& go) {
    if (!p.valid()) return p;
    auto* rt = go.getComponent<RectTransform>();
    // An object without a RectTransform hands on its parent's layout unchanged, so its own scale
    // and rotation do not reach its children.
    if (!rt) return p;
    glm::vec2 psize = p.rect.size();
    glm::vec2 aMin = p.rect.min + psize * rt->anchorMin;
    glm::vec2 aMax = p.rect.min + psize * rt->anchorMax;
    glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
    // In a 1280x720 parent with anchors and pivot at 0.5, position (0, 100) and sizeDelta (200,
    // 50), the pivot lands at (640, 460) and the rectangle spans 540 to 740 by 435 to 485. With
    // anchors 0 and 1, sizeDelta is added to the parent's size instead.
    glm::vec2 pivotPoint = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    RectLayout l;
    l.canvas = p.canvas;
    l.scaleFactor = p.scaleFactor;
    l.rect.min = pivotPoint - size * rt->pivot;
    l.rect.max = l.rect.min + size;
    l.pivotPoint = pivotPoint;
    l.toCanvas = p.toCanvas * localMap(go, pivotPoint);
    return l;
}

RectLayout layoutOf(const GameObject& go) {
    // A canvas nested under another is laid out as an ordinary widget; only the outermost one
    // covers the screen.
    if (auto* canvas = go.getComponent<Canvas>(); canvas && !hasCanvasAbove(go)) return rootLayout(*canvas);
    const GameObject* parent = go.parent();
    if (!parent) return {};
    return layoutIn(layoutOf(*parent), go);
}

std::array<glm::vec2, 4> cornersOf(const RectLayout& l) {
    const Rect& r = l.rect;
    return {apply(l.toCanvas, r.min), apply(l.toCanvas, {r.min.x, r.max.y}), apply(l.toCanvas, r.max),
            apply(l.toCanvas, {r.max.x, r.min.y})};
}

RectLayout RectTransform::layout() const {
    return layoutOf(gameObject());
}

Rect RectTransform::rect() const {
    RectLayout l = layout();
    // Relative to the pivot, unlike layout().rect, which is in the frame that screenToFrame also
    // returns.
    return Rect{l.rect.min - l.pivotPoint, l.rect.max - l.pivotPoint};
}

std::array<glm::vec2, 4> RectTransform::canvasCorners() const {
    return cornersOf(layout());
}

std::array<glm::vec2, 4> RectTransform::screenCorners() const {
    RectLayout l = layout();
    auto c = cornersOf(l);
    for (auto& p : c) p *= l.scaleFactor;
    return c;
}

glm::vec2 RectTransform::screenCenter() const {
    RectLayout l = layout();
    return apply(l.toCanvas, l.rect.center()) * l.scaleFactor;
}

bool RectTransform::screenToFrame(glm::vec2 screen, glm::vec2& out) const {
    RectLayout l = layout();
    if (!l.valid() || l.scaleFactor <= 0.f) return false;
    float det = glm::determinant(l.toCanvas);
    // A zero scale in the chain flattens the matrix and leaves no inverse; out is then left
    // untouched.
    if (std::fabs(det) < 1e-12f) return false;
    out = apply(glm::inverse(l.toCanvas), screen / l.scaleFactor);
    return true;
}

bool RectTransform::containsScreenPoint(glm::vec2 screen) const {
    glm::vec2 p;
    return screenToFrame(screen, p) && layout().rect.contains(p);
}

// Fills the parent exactly: with the anchors at its corners, a zero sizeDelta adds nothing. The
// pivot is kept.
void RectTransform::stretch() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    anchoredPosition = {0.f, 0.f};
    sizeDelta = {0.f, 0.f};
}

ENGINE_REGISTER(RectTransform)
void RectTransform::describe(Describe<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine::ui
