#pragma once
// Where a widget sits: anchors into its parent's rectangle, a pivot, an anchored position
// and a size delta, all in canvas units. The object's Transform adds its local scale and Z
// rotation about the pivot (the tweens that pop panels in scale it); its position is not
// used. Rectangles are recomputed from the parent chain on every query, so a tween moving a
// parent is seen at once by its children, by drawing and by hit testing.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/ui/rect.h"

namespace engine::ui {

class Canvas;

// A widget's placement after layout: its rectangle in its own frame and the map from that
// frame to canvas units.
struct RectLayout {
    Rect rect;                  // in the widget's frame (its parent's frame before its own transform)
    glm::vec2 pivotPoint{0.f};  // pivot inside `rect`
    glm::mat3 toCanvas{1.f};    // frame -> canvas units
    float scaleFactor = 1.f;    // canvas units -> pixels
    Canvas* canvas = nullptr;   // nullptr: not under a canvas, nothing is laid out
    bool valid() const { return canvas != nullptr; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};
    glm::vec2 sizeDelta{100.f, 100.f};

    // The rectangle relative to the pivot, in canvas units before scale and rotation.
    Rect rect() const;
    // Corners (bottom-left, top-left, top-right, bottom-right) in canvas units / pixels.
    std::array<glm::vec2, 4> canvasCorners() const;
    std::array<glm::vec2, 4> screenCorners() const;
    // Axis-aligned bounds of those corners.
    Rect canvasRect() const { return bounds(canvasCorners()); }
    Rect screenRect() const { return bounds(screenCorners()); }
    glm::vec2 screenCenter() const;
    // A screen point in this widget's frame; false when the map cannot be inverted (zero scale).
    bool screenToFrame(glm::vec2 screen, glm::vec2& out) const;
    bool containsScreenPoint(glm::vec2 screen) const;

    Canvas* canvas() const { return layout().canvas; }
    RectLayout layout() const;

    // Stretches over the whole parent (anchors 0..1, no size delta).
    void stretch();

    static void describe(Describe<RectTransform>& d);
};

// Layout of any object: its RectTransform's, or the parent's area for an object without one.
RectLayout layoutOf(const GameObject& go);
// The same, one step at a time from the top (drawing walks the hierarchy this way).
RectLayout rootLayout(Canvas& canvas);
RectLayout layoutIn(const RectLayout& parent, const GameObject& go);
std::array<glm::vec2, 4> cornersOf(const RectLayout& l);

}  // namespace engine::ui
