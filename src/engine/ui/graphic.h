#pragma once
// Base of everything a canvas draws (images, texts): a colour, whether it takes presses, and
// the tint its button or toggle puts on it. Subclasses turn their rectangle into triangles.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine::ui {

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.f};
    bool raycastTarget = true;

    // Put on by a button's colour states; multiplies the colour. Not saved.
    glm::vec4 tint{1.f};
    // A toggle's check mark is shown (1) or hidden (0) through this. Not saved.
    float shownAlpha = 1.f;

    // Colour as drawn, with the canvas groups' alpha above it.
    glm::vec4 drawColor(float groupAlpha) const {
        glm::vec4 c = color * tint;
        c.a *= shownAlpha * groupAlpha;
        return c;
    }

    // Adds this widget's triangles; `layout` is its placement, `c` its colour as drawn.
    virtual void populate(UiMesh& mesh, const RectLayout& layout, glm::vec4 c) = 0;

    static void describe(Describe<Graphic>& d);
};

// Frame coordinates -> screen pixels.
inline glm::vec2 toScreen(const RectLayout& l, glm::vec2 p) {
    return apply(l.toCanvas, p) * l.scaleFactor;
}

}  // namespace engine::ui
