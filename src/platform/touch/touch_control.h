#pragma once
// Base of the on-screen controls: a widget (its RectTransform is the area) that follows one
// finger from the moment it touches down inside the area until it lifts.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace platform::touch {

class TouchControl : public engine::Behaviour {
public:
    // Small controls (buttons, the joystick) get first pick of a new finger; a pad behind
    // them only gets fingers that landed on none of them.
    virtual int priority() const { return 0; }
    // Called once per frame during the package's sampling.
    void sampleTouches();

    virtual bool feedsButton(std::string_view name) const { return false; }

    int trackedFinger() const { return finger_; }
    bool tracking() const { return finger_ >= 0; }
    // The area contains this screen point (pixels, origin bottom-left).
    bool contains(glm::vec2 screen) const;
    // Another widget lies over this control at that point (a panel that is up).
    bool coveredAt(glm::vec2 screen) const;

    void onEnable() override;
    void onDisable() override;

    static void describe(engine::Describe<TouchControl>& d) {}

protected:
    virtual void fingerDown(const engine::Input::Touch& t) {}
    virtual void fingerHeld(const engine::Input::Touch& t) {}
    virtual void fingerUp() {}
    engine::ui::RectTransform* rectTransform() const;

private:
    int finger_ = -1;
};

}  // namespace platform::touch
