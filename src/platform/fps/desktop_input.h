#pragma once
// Fills the player's action record from the keyboard, mouse and gamepad through the
// engine's named buttons and axes. The range and the tests use it; a mission's player
// carries the game's own input mapping instead, and this component then stands aside
// (it disables itself when another action record is on the same object).
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/fps/input_actions.h"

namespace platform::fps {

class DesktopInput : public engine::Behaviour, public InputActions {
public:
    float mouseLookScale = 10.f;  // touch-pad units per unit of the "Mouse X"/"Mouse Y" axes
    bool readDevices = true;      // false: the record is only written from outside (tests)
    bool lockCursor = true;       // mouse look: the cursor is held in the window (Escape frees it)

    void start() override;
    void onDisable() override;
    void update() override;

    static void describe(engine::Describe<DesktopInput>& d);
};

}  // namespace platform::fps
