/*
 * Looks up weapon slot presses by number and resets the one-frame part of the action record.
 */
#include "platform/fps/input_actions.h"

namespace platform::fps {

// A slot outside 0..9 reads as not pressed, so callers need no range check.
bool InputActions::selectWeapPress(int slot) const {
    switch (slot) {
        case 0:
            return selectWeap0Press;
        case 1:
            return selectWeap1Press;
        case 2:
            return selectWeap2Press;
        case 3:
            return selectWeap3Press;
        case 4:
            return selectWeap4Press;
        case 5:
            return selectWeap5Press;
        case 6:
            return selectWeap6Press;
        case 7:
            return selectWeap7Press;
        case 8:
            return selectWeap8Press;
        case 9:
            return selectWeap9Press;
        default:
            return false;
    }
}

// Held buttons, movement and look are left as they are. A press left set would act again each
// frame: GunHandler would call Zoom on every update and flip the scope in and out. The wheel is
// reset too, since it also stands for steps of one frame.
void InputActions::clearPresses() {
    firePress = reloadPress = fireModePress = jumpPress = zoomPress = false;
    usePress = usePressUp = toggleCameraDown = deadzonePress = meleePress = false;
    flashlightPress = holsterPress = dropPress = bulletTimePress = movePress = false;
    helpPress = menuPress = pausePress = false;
    selectNextPress = selectPrevPress = selectGrenPress = false;
    selectWeap0Press = selectWeap1Press = selectWeap2Press = selectWeap3Press = selectWeap4Press = false;
    selectWeap5Press = selectWeap6Press = selectWeap7Press = selectWeap8Press = selectWeap9Press = false;
    xboxDpadLeftPress = xboxDpadRightPress = xboxDpadUpPress = xboxDpadDownPress = false;
    mouseWheel = 0.f;
}

}  // namespace platform::fps
