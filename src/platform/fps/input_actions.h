#pragma once
// The player's action record: one frame of movement, look and button actions. The game's
// input mapping fills it every frame (touches, on-screen controls, keys, gamepad) and the
// first-person player, its camera controller, weapon holder and gun handler read it.
//
// A component that fills the record derives from both engine::Behaviour and InputActions;
// the player finds it on its own object with getComponent<InputActions>(). Its field names
// are the ones scene files and the automation driver use, so describeInputActions() registers
// them all in one call.
#include <glm/glm.hpp>
#include <string>

#include "engine/data/registry.h"

namespace platform::fps {

struct InputActions {
    virtual ~InputActions() = default;

    // Buttons: "...Hold" is held, "...Press" went down this frame.
    bool fireHold = false;
    bool firePress = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool jumpHold = false;
    bool jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false;
    bool zoomPress = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool useHold = false;
    bool usePress = false;
    bool usePressUp = false;
    bool toggleCameraHold = false;
    bool toggleCameraDown = false;
    bool grenadeHold = false;
    bool deadzonePress = false;
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false;
    bool selectPrevPress = false;
    bool selectGrenPress = false;
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;
    float mouseWheel = 0.f;  // zoom steps: above 0 one step in, below 0 one step out

    bool xboxDpadLeftHold = false;
    bool xboxDpadRightHold = false;
    bool xboxDpadUpHold = false;
    bool xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false;
    bool xboxDpadRightPress = false;
    bool xboxDpadUpPress = false;
    bool xboxDpadDownPress = false;

    // Movement: x strafes right, y walks forward; buttons and stick add up (so up to 2).
    float moveX = 0.f;
    float moveY = 0.f;
    glm::vec2 moveInput{0.f};
    // Look: lookX/lookY are this frame's touch-pad look (already frame-scaled); lookInput is
    // a held look stick, -1..1 per axis, turned into a rate by the player.
    float lookX = 0.f;
    float lookY = 0.f;
    glm::vec2 lookInput{0.f};
    int yAxisInvertMultiplier = 1;

    // Slot n (0..9) pressed this frame.
    bool selectWeapPress(int slot) const;
    // Clears every "pressed this frame" flag (a filler calls it before sampling).
    void clearPresses();
};

template <class T>
void describeInputActions(engine::Describe<T>& d) {
    d.field("fireHold", &T::fireHold)
        .field("firePress", &T::firePress)
        .field("reloadPress", &T::reloadPress)
        .field("fireModePress", &T::fireModePress)
        .field("jumpHold", &T::jumpHold)
        .field("jumpPress", &T::jumpPress)
        .field("crouchHold", &T::crouchHold)
        .field("proneHold", &T::proneHold)
        .field("sprintHold", &T::sprintHold)
        .field("zoomHold", &T::zoomHold)
        .field("zoomPress", &T::zoomPress)
        .field("leanLeftHold", &T::leanLeftHold)
        .field("leanRightHold", &T::leanRightHold)
        .field("useHold", &T::useHold)
        .field("usePress", &T::usePress)
        .field("usePressUp", &T::usePressUp)
        .field("toggleCameraHold", &T::toggleCameraHold)
        .field("toggleCameraDown", &T::toggleCameraDown)
        .field("grenadeHold", &T::grenadeHold)
        .field("deadzonePress", &T::deadzonePress)
        .field("meleePress", &T::meleePress)
        .field("flashlightPress", &T::flashlightPress)
        .field("holsterPress", &T::holsterPress)
        .field("dropPress", &T::dropPress)
        .field("bulletTimePress", &T::bulletTimePress)
        .field("moveHold", &T::moveHold)
        .field("movePress", &T::movePress)
        .field("throwHold", &T::throwHold)
        .field("helpPress", &T::helpPress)
        .field("menuPress", &T::menuPress)
        .field("pausePress", &T::pausePress)
        .field("selectNextPress", &T::selectNextPress)
        .field("selectPrevPress", &T::selectPrevPress)
        .field("selectGrenPress", &T::selectGrenPress)
        .field("selectWeap1Press", &T::selectWeap1Press)
        .field("selectWeap2Press", &T::selectWeap2Press)
        .field("selectWeap3Press", &T::selectWeap3Press)
        .field("selectWeap4Press", &T::selectWeap4Press)
        .field("selectWeap5Press", &T::selectWeap5Press)
        .field("selectWeap6Press", &T::selectWeap6Press)
        .field("selectWeap7Press", &T::selectWeap7Press)
        .field("selectWeap8Press", &T::selectWeap8Press)
        .field("selectWeap9Press", &T::selectWeap9Press)
        .field("selectWeap0Press", &T::selectWeap0Press)
        .field("mouseWheel", &T::mouseWheel)
        .field("xboxDpadLeftHold", &T::xboxDpadLeftHold)
        .field("xboxDpadRightHold", &T::xboxDpadRightHold)
        .field("xboxDpadUpHold", &T::xboxDpadUpHold)
        .field("xboxDpadDownHold", &T::xboxDpadDownHold)
        .field("xboxDpadLeftPress", &T::xboxDpadLeftPress)
        .field("xboxDpadRightPress", &T::xboxDpadRightPress)
        .field("xboxDpadUpPress", &T::xboxDpadUpPress)
        .field("xboxDpadDownPress", &T::xboxDpadDownPress)
        .field("moveX", &T::moveX)
        .field("moveY", &T::moveY)
        .field("moveInput", &T::moveInput)
        .field("lookX", &T::lookX)
        .field("lookY", &T::lookY)
        .field("lookInput", &T::lookInput)
        .field("yAxisInvertMultiplier", &T::yAxisInvertMultiplier);
}

}  // namespace platform::fps
