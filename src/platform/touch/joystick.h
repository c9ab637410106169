#pragma once
// The fixed on-screen joystick: a finger that touches down inside its area drags the knob
// within `movementRange` (canvas units; 0 = half the area's smaller side) of the centre, giving
// -1..1 on two named virtual axes. Its readings also take in the desktop's and gamepad's
// feeds of the same axes, so a player on keys moves the same way.
#include "engine/core/object.h"
#include "platform/touch/touch_control.h"

namespace platform::touch {

class Joystick : public TouchControl {
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float movementRange = 0.f;
    engine::Ref<engine::GameObject> knob;  // follows the finger; optional

    int priority() const override { return 1; }
    // This frame's values, -1..1 each.
    float horizontal() const;
    float vertical() const;
    // The finger's own deflection (0 when no finger is on it).
    glm::vec2 touchValue() const { return value_; }

    void start() override;
    static void describe(engine::Describe<Joystick>& d);

protected:
    void fingerDown(const engine::Input::Touch& t) override;
    void fingerHeld(const engine::Input::Touch& t) override;
    void fingerUp() override;

private:
    void follow(glm::vec2 screen);
    void setValue(glm::vec2 v);
    glm::vec2 value_{0.f};
    glm::vec2 knobHome_{0.f};
    bool haveHome_ = false;
};

}  // namespace platform::touch
