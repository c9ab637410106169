#pragma once
// The player's input mapping: once a frame it turns the on-screen controls (joystick, look
// pad, buttons), the keys and the gamepad into the player's action record, which the
// first-person player, its camera, weapon holder and gun handler read.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/fps/input_actions.h"

namespace platform::fps {
class FirstPersonPlayer;
}
namespace platform::touch {
class TouchControl;
class Joystick;
}  // namespace platform::touch

namespace game {

class InputControl : public engine::Behaviour, public platform::fps::InputActions {
public:
    engine::Ref<platform::fps::FirstPersonPlayer> FPSPlayerComponent;

    // The four movement buttons and what they give on each axis (-1, 0 or +1).
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0.f;
    float moveYButton = 0.f;
    float deadzone = 0.25f;

    engine::Ref<platform::touch::TouchControl> leftStick;  // kept for the scene, not read
    engine::Ref<platform::touch::Joystick> leftJoystick;
    float sensitivityX = 1.f;
    float sensitivityY = 1.f;

    // This frame's look-pad movement times the sensitivity.
    float MouseX() const { return mouseX_; }
    void setMouseX(float v) { mouseX_ = v; }
    float MouseY() const { return mouseY_; }
    void setMouseY(float v) { mouseY_ = v; }

    // A stick reading after the dead zone: nothing inside it, then rising from 0 at its rim
    // to full deflection at 1.
    static glm::vec2 applyDeadzone(glm::vec2 input, float deadzone);

    void start() override;
    void update() override;

    static void describe(engine::Describe<InputControl>& d);

private:
    void mapDpad(float axis, bool& negHold, bool& posHold, bool& negPress, bool& posPress, bool& negLatch,
                 bool& posLatch);
    void mapButtons();

    bool xbdpLstate = false;
    bool xbdpRstate = false;
    bool xbdpUstate = false;
    bool xbdpDstate = false;
    float mouseX_ = 0.f;
    float mouseY_ = 0.f;
    bool canGetXY = false;
    int mouseTouchId = 0;
    bool warnedNoJoystick_ = false;
};

}  // namespace game
