#pragma once
// The root of a screen of widgets. Its area is the screen measured in canvas units: the
// reference resolution (1280x720) scaled to the screen by blending the width and height
// ratios in log space (matchWidthOrHeight 0: width only, 1: height only, 0.5: halfway), so
// a layout keeps its proportions on wide phones and on tablets. Canvases draw over the 3D
// view, lower sort orders first. Every active and enabled canvas is on a list the widget
// pass walks, so a frame never searches the scene for them.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {

class Canvas : public Behaviour {
public:
    int sortOrder = 0;
    glm::vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;

    // Canvas units -> pixels for the current screen.
    float scaleFactor() const;
    // The canvas area in canvas units.
    glm::vec2 size() const;

    static float scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);

    // The active and enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();

    ~Canvas() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<Canvas>& d);
};

}  // namespace engine::ui
