#pragma once
// An on-screen button: held while the finger that touched down on it stays down, wherever it
// slides, and released when it lifts; feeds one named virtual button.
#include "platform/touch/touch_control.h"

namespace platform::touch {

class TouchButton : public TouchControl {
public:
    std::string buttonName = "Fire";

    int priority() const override { return 2; }
    bool feedsButton(std::string_view name) const override { return name == buttonName; }
    bool pressed() const { return tracking(); }
    static void describe(engine::Describe<TouchButton>& d);

protected:
    void fingerDown(const engine::Input::Touch& t) override;
    void fingerUp() override;
};

}  // namespace platform::touch
