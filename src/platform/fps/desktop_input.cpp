/*
 * Rewrites the inherited action record once per frame from the engine's input, through helpers
 * that read an unconfigured name as zero or false. start first decides whether this component
 * should run at all, and onDisable lets go of the cursor. With readDevices off, update leaves the
 * record as it was last written.
 */
#include "platform/fps/desktop_input.h"

#include <string>

#include "engine/input/input.h"

namespace platform::fps {

namespace {
float axis(const char* name) {
    return engine::Input::hasAxis(name) ? engine::Input::getAxis(name) : 0.f;
}
bool held(const char* name) {
    return engine::Input::hasAxis(name) && engine::Input::getButton(name);
}
bool pressed(const char* name) {
    return engine::Input::hasAxis(name) && engine::Input::getButtonDown(name);
}
}  // namespace

void DesktopInput::start() {
    for (auto& c : gameObject().components())
        if (c.get() != this && dynamic_cast<InputActions*>(c.get())) {
            // The search goes by base type, so another filler counts whatever its class. Returning
            // here also skips the cursor lock below.
            setEnabled(false);
            return;
        }
    if (readDevices && lockCursor) engine::Input::setCursorLocked(true);
}

void DesktopInput::onDisable() {
    if (lockCursor && engine::Input::cursorLocked()) engine::Input::setCursorLocked(false);
}

void DesktopInput::update() {
    if (!readDevices) return;
    if (lockCursor && engine::Input::getKeyDown("escape"))
        engine::Input::setCursorLocked(!engine::Input::cursorLocked());
    clearPresses();
    moveX = axis("Horizontal");
    moveY = axis("Vertical");
    moveInput = glm::vec2(moveX, moveY);
    // Mouse movement is an amount per frame: an axis reading of 0.5 gives a lookX of 5 at the
    // default scale. The look stick goes unscaled into lookInput, which the player treats as a
    // rate.
    lookX = axis("Mouse X") * mouseLookScale;
    lookY = axis("Mouse Y") * mouseLookScale;
    lookInput = glm::vec2(axis("Look X"), axis("Look Y"));
    // A trigger is read as an axis and counts as held above 0.1, so slight resting values are
    // ignored; firePress comes from the button alone.
    fireHold = held("Fire1") || axis("Xbox R Trigger") > 0.1f;
    firePress = pressed("Fire1");
    zoomHold = held("Fire2") || axis("Xbox L Trigger") > 0.1f;
    zoomPress = pressed("Fire2");
    reloadPress = pressed("Reload");
    jumpHold = held("Jump");
    jumpPress = pressed("Jump");
    crouchHold = held("Crouch");
    sprintHold = held("Sprint");
    meleePress = pressed("Melee Attack");
    selectNextPress = pressed("Select Next Weapon");
    selectPrevPress = pressed("Select Previous Weapon");
    mouseWheel = axis("Mouse ScrollWheel");
    bool* slots[10] = {&selectWeap0Press, &selectWeap1Press, &selectWeap2Press, &selectWeap3Press,
                       &selectWeap4Press, &selectWeap5Press, &selectWeap6Press, &selectWeap7Press,
                       &selectWeap8Press, &selectWeap9Press};
    // The array order ties each number to its field: i = 3 reads "Select Weapon 3" into
    // selectWeap3Press.
    for (int i = 0; i <= 9; i++) *slots[i] = pressed(("Select Weapon " + std::to_string(i)).c_str());
}

ENGINE_REGISTER(DesktopInput)
void DesktopInput::describe(engine::Describe<DesktopInput>& d) {
    describeInputActions(d);
    d.field("mouseLookScale", &DesktopInput::mouseLookScale)
        .field("readDevices", &DesktopInput::readDevices)
        .field("lockCursor", &DesktopInput::lockCursor);
}

}  // namespace platform::fps
