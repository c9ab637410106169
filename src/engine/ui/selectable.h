#pragma once
// What a pointer can operate: buttons, sliders, toggles. A selectable tints its target
// graphic by state (normal, highlighted under the mouse, pressed, disabled); the tint
// multiplies the graphic's own colour. It reacts only while interactable, enabled, active
// and not locked by a canvas group above it.
#include <glm/glm.hpp>

#include "engine/ui/graphic.h"

namespace engine::ui {

class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // none: the graphic on the same object
    glm::vec4 normalColor{1.f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    bool isInteractable() const;
    bool isPressed() const { return presses_ > 0; }
    bool isHighlighted() const { return hovered_; }
    Graphic* tintTarget() const;

    // From the event system, in screen pixels.
    virtual void pointerDown(glm::vec2 screen) { presses_++; }
    virtual void pointerUp(glm::vec2 screen) { presses_ = presses_ > 0 ? presses_ - 1 : 0; }
    virtual void pointerClick() {}
    virtual void drag(glm::vec2 screen) {}
    void setHovered(bool on) { hovered_ = on; }

    // Puts the colour of the current state on the target graphic.
    void refreshTint();

    void onDisable() override;

    static void describe(Describe<Selectable>& d);

private:
    int presses_ = 0;
    bool hovered_ = false;
};

}  // namespace engine::ui
