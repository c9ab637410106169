/*
 * Gathers touch controls, keys and gamepad axes into one set of action fields each frame. update()
 * does nothing further while the player reference is null or the player is restarting; otherwise
 * it fills movement, look, triggers, direction pad and buttons in that order. Some state outlives
 * a frame: the followed finger's id, the last look movement and the direction pad latches. Values
 * that tell a fresh push from a held one depend on update() running once per frame.
 */
#include "weapons/input_control.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "platform/fps/first_person_player.h"
#include "platform/touch/joystick.h"
#include "platform/touch/touch_control.h"
#include "platform/touch/virtual_input.h"

namespace game {

namespace {
using platform::touch::VirtualInput;
namespace Input = engine::Input;

// These helpers choose the source: held, down and up ask VirtualInput, while engineDown and
// engineHeld ask the engine's Input. Swapping one for another in a mapping changes which device
// layer is read, not just the timing.
bool held(const char* name) {
    return VirtualInput::getButton(name);
}
bool down(const char* name) {
    return VirtualInput::getButtonDown(name);
}
bool up(const char* name) {
    return VirtualInput::getButtonUp(name);
}
// Takes a std::string because the weapon slot names are built at run time.
bool engineDown(const std::string& name) {
    return Input::getButtonDown(name);
}
bool engineHeld(const char* name) {
    return Input::getButton(name);
}
}  // namespace

glm::vec2 InputControl::applyDeadzone(glm::vec2 input, float deadzone) {
    // The zone is round, measured on the stick's length and not per axis. With a deadzone of 0.25,
    // (0.2, 0.2) has length 0.283 and passes although each axis alone is below the limit.
    float m = glm::length(input);
    if (m < deadzone) return glm::vec2(0.f);
    if (deadzone >= 1.f) return input;  // no room left to stretch into: keep the raw reading
    // Dividing by the length keeps the direction, and the second factor sets the new length. With
    // a deadzone of 0.25, a reading of length 0.5 comes out as 0.25 / 0.75, about 0.33, so there
    // is no jump at the rim.
    return (input / m) * ((m - deadzone) / (1.f - deadzone));
}

void InputControl::start() {
    // While this reference is null, update() clears fireHold and returns before reading any
    // control.
    FPSPlayerComponent = getComponent<platform::fps::FirstPersonPlayer>();
}

void InputControl::update() {
    // 1. No shot may be held through a restart.
    if (!FPSPlayerComponent || FPSPlayerComponent->restarting) {
        fireHold = false;
        return;
    }

    // 2. The four movement buttons.
    leftHold = held("Left");
    rightHold = held("Right");
    forwardHold = held("Forward");
    backHold = held("Back");
    // Opposite buttons held together cancel to 0, so neither side has priority.
    moveXButton = leftHold && !rightHold ? -1.f : rightHold && !leftHold ? 1.f : 0.f;
    moveYButton = forwardHold && !backHold ? 1.f : backHold && !forwardHold ? -1.f : 0.f;

    // 3, 4. Joystick and look stick through the dead zone.
    glm::vec2 stick(0.f);
    if (leftJoystick) {
        stick = glm::vec2(leftJoystick->horizontal(), leftJoystick->vertical());
    } else if (!warnedNoJoystick_) {
        // update() runs every frame, so the flag keeps the error to one log line. The stick stays
        // at zero and the movement buttons still count.
        warnedNoJoystick_ = true;
        engine::log::error("InputControl on ", gameObject().path(),
                           ": no leftJoystick set, the player cannot walk");
    }
    moveInput = applyDeadzone(stick, deadzone);
    lookInput = applyDeadzone(
        {VirtualInput::getAxis("Joystick Look X"), VirtualInput::getAxis("Joystick Look Y")}, deadzone);

    // 5.
    moveX = moveXButton + moveInput.x;
    moveY = moveYButton + moveInput.y;

    // 6. The look pad starts following the finger that has just landed on it.
    const auto& touches = Input::touches();
    // canGetXY latches the pad to one finger until release, so a second finger landing later
    // cannot take over the look.
    if (!touches.empty() && !canGetXY && held("RightTouchPad")) {
        canGetXY = true;
        for (const auto& t : touches)
            if (t.phase == Input::TouchPhase::Began) {
                // Only a touch in its Began phase is taken, which skips fingers already resting
                // elsewhere, such as on the joystick.
                mouseTouchId = t.fingerId;
                break;
            }
    }

    // 7. Its movement this frame; a finger missing for a frame keeps the last look.
    if (up("RightTouchPad")) {
        // Release is tested before following, so the look is zero on the release frame even if the
        // finger moved, and the next landing can latch again.
        canGetXY = false;
        mouseX_ = 0.f;
        mouseY_ = 0.f;
    } else if (canGetXY) {
        for (const auto& t : touches)
            if (t.fingerId == mouseTouchId) {
                mouseX_ = t.deltaPosition.x * sensitivityX;
                mouseY_ = t.deltaPosition.y * sensitivityY;
                break;
            }
    } else {
        // With no finger followed the look is zeroed each frame, which also overwrites anything
        // given to setMouseX or setMouseY.
        mouseX_ = 0.f;
        mouseY_ = 0.f;
    }

    // 8.
    const float dt = engine::Time::deltaTime();
    lookX = mouseX_ * dt * 50.f;
    lookY = mouseY_ * dt * 50.f;

    // 9. Triggers count from just above a tenth.
    fireHold = Input::getAxisRaw("Xbox R Trigger") > 0.1f || held("Fire");
    zoomHold = Input::getAxisRaw("Xbox L Trigger") > 0.1f || held("Zoom");

    // 10, 11. The direction pad reports a press once per push.
    mapDpad(Input::getAxis("Xbox Dpad X"), xboxDpadLeftHold, xboxDpadRightHold, xboxDpadLeftPress,
            xboxDpadRightPress, xbdpLstate, xbdpRstate);
    mapDpad(Input::getAxis("Xbox Dpad Y"), xboxDpadDownHold, xboxDpadUpHold, xboxDpadDownPress,
            xboxDpadUpPress, xbdpDstate, xbdpUstate);

    // 12.
    mapButtons();
}

// Turns an axis into hold and press flags, with the latches remembering that a push was already
// reported. Positive readings of 0, 1, 1, 0, 1 give posPress false, true, false, false, true. A
// second call in the same frame would see the latch set and lose the press.
void InputControl::mapDpad(float axis, bool& negHold, bool& posHold, bool& negPress, bool& posPress,
                           bool& negLatch, bool& posLatch) {
    if (axis > 0.f) {
        posHold = true;
        negHold = false;
        negLatch = false;
        // The press must be worked out before the latch is set on the next line; in the other
        // order it would never be true.
        posPress = !posLatch;
        posLatch = true;
    } else if (axis < 0.f) {
        negHold = true;
        posHold = false;
        posLatch = false;
        negPress = !negLatch;
        negLatch = true;
    } else {
        // Only a reading of exactly 0 lands here; there is no threshold, so any small deflection
        // counts as a push.
        negHold = posHold = false;
        negPress = posPress = false;
        negLatch = posLatch = false;
    }
}

// Refills the button actions from scratch each frame. Most of the fields written here are
// inherited from InputActions, not declared in this class.
void InputControl::mapButtons() {
    firePress = down("Fire");
    zoomPress = down("Zoom");
    reloadPress = down("Reload");
    fireModePress = engineDown("Fire Mode");
    jumpHold = held("Jump");
    jumpPress = down("Jump");
    crouchHold = held("Crouch");
    proneHold = engineHeld("Prone");
    sprintHold = held("Sprint");
    leanLeftHold = engineHeld("Lean Left");
    leanRightHold = engineHeld("Lean Right");
    useHold = held("Use");
    usePress = down("Use");
    usePressUp = up("Use");
    toggleCameraHold = held("Toggle Camera");
    toggleCameraDown = down("Toggle Camera");
    grenadeHold = held("Throw Grenade");
    meleePress = engineDown("Melee Attack");
    flashlightPress = engineDown("Toggle Flashlight");
    holsterPress = engineDown("Holster Weapon");
    dropPress = engineDown("Drop Weapon");
    bulletTimePress = engineDown("Bullet Time");
    deadzonePress = engineDown("Toggle Deadzone Aiming");
    helpPress = engineDown("Help");
    menuPress = engineDown("Main Menu");
    pausePress = engineDown("Pause");
    selectNextPress = down("Select Next Weapon");
    selectPrevPress = down("Select Previous Weapon");
    selectGrenPress = engineDown("Select Next Grenade");
    // The order of the pointers must match the slot numbers, since index i is paired with the name
    // ending in i + 1: i = 0 reads "Select Weapon 1" into selectWeap1Press.
    bool* slots[9] = {&selectWeap1Press, &selectWeap2Press, &selectWeap3Press,
                      &selectWeap4Press, &selectWeap5Press, &selectWeap6Press,
                      &selectWeap7Press, &selectWeap8Press, &selectWeap9Press};
    for (int i = 0; i < 9; i++) *slots[i] = engineDown("Select Weapon " + std::to_string(i + 1));
    selectWeap0Press = engineDown("Select Weapon 0");
}

ENGINE_REGISTER(InputControl)
void InputControl::describe(engine::Describe<InputControl>& d) {
    // The inherited actions are described by their own function; the list below adds what this
    // class declares. MouseX and MouseY go through accessors because their fields are private.
    platform::fps::describeInputActions(d);
    d.field("FPSPlayerComponent", &InputControl::FPSPlayerComponent)
        .field("leftHold", &InputControl::leftHold)
        .field("rightHold", &InputControl::rightHold)
        .field("forwardHold", &InputControl::forwardHold)
        .field("backHold", &InputControl::backHold)
        .field("moveXButton", &InputControl::moveXButton)
        .field("moveYButton", &InputControl::moveYButton)
        .field("deadzone", &InputControl::deadzone)
        .field("leftStick", &InputControl::leftStick)
        .field("leftJoystick", &InputControl::leftJoystick)
        .field("sensitivityX", &InputControl::sensitivityX)
        .field("sensitivityY", &InputControl::sensitivityY)
        .property<float>(
            "MouseX", [](const InputControl& c) { return c.MouseX(); },
            [](InputControl& c, float v) { c.setMouseX(v); })
        .property<float>(
            "MouseY", [](const InputControl& c) { return c.MouseY(); },
            [](InputControl& c, float v) { c.setMouseY(v); });
}

}  // namespace game
