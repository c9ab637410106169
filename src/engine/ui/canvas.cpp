/*
 * Keeps the list of enabled canvases and works out how many pixels a canvas unit covers. Enabling
 * and disabling edit one static list, and size divides the screen by the same scale factor that
 * layouts later multiply by, so the two must stay in step.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"

namespace engine::ui {
namespace {
std::vector<Canvas*>& enabledList() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

const std::vector<Canvas*>& Canvas::enabledCanvases() {
    return enabledList();
}

void Canvas::onEnable() {
    auto& list = enabledList();
    // The search keeps a repeated enable from listing the canvas twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::onDisable() {
    std::erase(enabledList(), this);
}

// A canvas removed without being disabled first must not stay on the list.
Canvas::~Canvas() {
    std::erase(enabledList(), this);
}

// Blending the logarithms gives a weighted geometric mean: a 2560x720 screen against 1280x720 at
// match 0.5 has logs 1 and 0, so the factor is 2^0.5, about 1.41. A zero or negative size gives 1.
float Canvas::scaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    float m = glm::clamp(match, 0.f, 1.f);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    return scaleFactorFor({float(Screen::width()), float(Screen::height())}, referenceResolution,
                          matchWidthOrHeight);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(float(Screen::width()), float(Screen::height())) / scaleFactor();
}

ENGINE_REGISTER(Canvas)
void Canvas::describe(Describe<Canvas>& d) {
    d.field("sortOrder", &Canvas::sortOrder)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace engine::ui
