/*
 * Works out which of four colours a selectable shows and writes it to a graphic. Pointer callbacks
 * only change the press count and hover flag; the colour follows when refreshTint runs, with
 * disabled taking precedence over pressed and pressed over hover.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine::ui {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupStateOf(gameObject()).interactable;
}

Graphic* Selectable::tintTarget() const {
    if (targetGraphic) return targetGraphic.get();
    return getComponent<Graphic>();
}

void Selectable::refreshTint() {
    Graphic* g = tintTarget();
    if (!g) return;
    g->tint = !isInteractable() ? disabledColor
              : isPressed()     ? pressedColor
              : hovered_        ? highlightedColor
                                : normalColor;
}

void Selectable::onDisable() {
    // Otherwise a control disabled mid-press would come back pressed; a release arriving later
    // leaves the count at zero.
    presses_ = 0;
    hovered_ = false;
}

ENGINE_REGISTER(Selectable)
void Selectable::describe(Describe<Selectable>& d) {
    d.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

}  // namespace engine::ui
