/*
 * Turns finger events into feeds for named virtual buttons and axes. Each control passes itself as
 * the source, so two controls on one name do not overwrite each other. The feeds are queued, and
 * VirtualInput applies them later in the same sample, while the controls' own values change at
 * once.
 */
#include <algorithm>

#include "platform/touch/joystick.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_pad.h"
#include "platform/touch/virtual_input.h"

namespace platform::touch {

using engine::Input::Touch;

// --- TouchButton ---------------------------------------------------------------------------

void TouchButton::fingerDown(const Touch&) {
    VirtualInput::setButton(buttonName, this, true);
}
void TouchButton::fingerUp() {
    VirtualInput::setButton(buttonName, this, false);
}

void TouchButton::describe(engine::Describe<TouchButton>& d) {
    d.base<TouchControl>()
        .field("buttonName", &TouchButton::buttonName)
        .method("pressed", &TouchButton::pressed);
}

// --- TouchPad ------------------------------------------------------------------------------

void TouchPad::feed(glm::vec2 d) {
    // An empty axis name leaves that axis unfed, though delta() still reports the movement.
    delta_ = d;
    if (!horizontalAxisName.empty()) VirtualInput::setAxis(horizontalAxisName, this, d.x);
    if (!verticalAxisName.empty()) VirtualInput::setAxis(verticalAxisName, this, d.y);
}
void TouchPad::fingerDown(const Touch&) {
    if (!buttonName.empty()) VirtualInput::setButton(buttonName, this, true);
    // No movement yet on the first frame: the axes start at zero wherever the finger lands.
    feed({0.f, 0.f});
}
void TouchPad::fingerHeld(const Touch& t) {
    // Runs each frame while held, so a resting finger feeds zero instead of repeating its last
    // movement. At sensitivity 0.5, a 10 pixel drag feeds 5.
    feed(t.deltaPosition * sensitivity);
}
void TouchPad::fingerUp() {
    if (!buttonName.empty()) VirtualInput::setButton(buttonName, this, false);
    feed({0.f, 0.f});
}

void TouchPad::describe(engine::Describe<TouchPad>& d) {
    d.base<TouchControl>()
        .field("horizontalAxisName", &TouchPad::horizontalAxisName)
        .field("verticalAxisName", &TouchPad::verticalAxisName)
        .field("buttonName", &TouchPad::buttonName)
        .field("sensitivity", &TouchPad::sensitivity);
}

// --- Joystick ------------------------------------------------------------------------------

float Joystick::horizontal() const {
    // Desktop sources can be scaled past 1, so the merged value is clamped here.
    return std::clamp(VirtualInput::getAxis(horizontalAxisName), -1.f, 1.f);
}
float Joystick::vertical() const {
    return std::clamp(VirtualInput::getAxis(verticalAxisName), -1.f, 1.f);
}

void Joystick::start() {
    // The knob's home is read before a finger moves it; without a home, the knob is left alone and
    // only the axes are fed.
    if (knob)
        if (auto* rt = knob->getComponent<engine::ui::RectTransform>()) {
            knobHome_ = rt->anchoredPosition;
            haveHome_ = true;
        }
}

void Joystick::setValue(glm::vec2 v) {
    value_ = v;
    VirtualInput::setAxis(horizontalAxisName, this, v.x);
    VirtualInput::setAxis(verticalAxisName, this, v.y);
}

// Works in screen pixels and converts back for the knob. With scale 2 and movementRange 50 the
// reach is 100 pixels: a finger 150 pixels right of the centre gives 1.5, cut to 1, and the knob
// moves 1 * 100 / 2 = 50 canvas units.
void Joystick::follow(glm::vec2 screen) {
    auto* rt = rectTransform();
    if (!rt) return;
    auto layout = rt->layout();
    float scale = layout.scaleFactor > 0.f ? layout.scaleFactor : 1.f;
    engine::ui::Rect area = rt->screenRect();
    float rangePx =
        movementRange > 0.f ? movementRange * scale : 0.5f * std::min(area.width(), area.height());
    // An area with no size would mean dividing by zero.
    if (rangePx <= 0.f) return;
    glm::vec2 off = (screen - area.center()) / rangePx;
    float len = glm::length(off);
    // Dividing by the length keeps the direction; clamping x and y separately would let diagonals
    // reach past 1.
    if (len > 1.f) off /= len;  // held at the rim when the finger goes past it
    setValue(off);
    if (knob && haveHome_)
        if (auto* k = knob->getComponent<engine::ui::RectTransform>())
            k->anchoredPosition = knobHome_ + off * (rangePx / scale);
}

void Joystick::fingerDown(const Touch& t) {
    follow(t.position);
}
void Joystick::fingerHeld(const Touch& t) {
    follow(t.position);
}
void Joystick::fingerUp() {
    setValue({0.f, 0.f});
    if (knob && haveHome_)
        if (auto* k = knob->getComponent<engine::ui::RectTransform>()) k->anchoredPosition = knobHome_;
}

void Joystick::describe(engine::Describe<Joystick>& d) {
    d.base<TouchControl>()
        .field("horizontalAxisName", &Joystick::horizontalAxisName)
        .field("verticalAxisName", &Joystick::verticalAxisName)
        .field("movementRange", &Joystick::movementRange)
        .field("knob", &Joystick::knob)
        .method("horizontal", &Joystick::horizontal)
        .method("vertical", &Joystick::vertical);
}

ENGINE_REGISTER(TouchControl)
ENGINE_REGISTER(TouchButton)
ENGINE_REGISTER(TouchPad)
ENGINE_REGISTER(Joystick)

}  // namespace platform::touch
