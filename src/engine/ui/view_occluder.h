#pragma once
// Marks a widget that hides the 3D view behind it completely: a solid black bar, the scope's
// surround. While it is drawn fully opaque, the cameras leave the pixels under it unshaded
// (the render pass lays its shape into the depth buffer first), which is most of the screen
// with the scope up. `circleCutout` above 0 means the widget is opaque only outside a centred
// ellipse of that share of its width and height (a circle in a square widget: the surround's
// window).
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {

class ViewOccluder : public Behaviour {
public:
    float circleCutout = 0.f;

    // Triangles in screen pixels that every enabled, fully drawn occluder covers, kept a few
    // pixels inside its opaque area.
    static void screenTriangles(std::vector<glm::vec2>& out);
    // Whether one enabled, fully drawn occluder without a window covers the whole screen.
    static bool coversScreen();

    void onEnable() override;
    void onDisable() override;
    ~ViewOccluder() override;
    static void describe(Describe<ViewOccluder>& d);

private:
    void addTriangles(std::vector<glm::vec2>& out) const;
    bool opaqueNow() const;
};

}  // namespace engine::ui
