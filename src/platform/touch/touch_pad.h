#pragma once
// A drag area: while a finger that touched down inside it stays down, its movement each frame
// (pixels times `sensitivity`) feeds two named virtual axes, and an optional named button is
// held (the look pad's "RightTouchPad").
#include "platform/touch/touch_control.h"

namespace platform::touch {

class TouchPad : public TouchControl {
public:
    std::string horizontalAxisName = "Touch X";
    std::string verticalAxisName = "Touch Y";
    std::string buttonName;  // empty: no button
    float sensitivity = 1.f;

    int priority() const override { return 0; }
    bool feedsButton(std::string_view name) const override {
        return !buttonName.empty() && name == buttonName;
    }
    glm::vec2 delta() const { return delta_; }
    static void describe(engine::Describe<TouchPad>& d);

protected:
    void fingerDown(const engine::Input::Touch& t) override;
    void fingerHeld(const engine::Input::Touch& t) override;
    void fingerUp() override;

private:
    void feed(glm::vec2 d);
    glm::vec2 delta_{0.f};
};

}  // namespace platform::touch
