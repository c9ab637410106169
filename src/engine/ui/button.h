#pragma once
// A button: a press and a release over it is a click, which raises onClick (listeners bound
// in the scene file call operations by name: {"target": "UIController", "component":
// "UIController", "method": "Pause"}).
#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    Event onClick;

    // Clicks from code, as a player would: nothing happens (false) unless interactable.
    bool click();
    void pointerClick() override { click(); }

    static void describe(Describe<Button>& d);
};

}  // namespace engine::ui
