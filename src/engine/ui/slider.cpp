/*
 * Turns pointer positions and written values into one number and shows it through the anchors of
 * two rectangles. A press or drag is mapped into an area's frame, becomes a fraction, then a
 * value, and ends in set, which constrains it, moves the visuals and then notifies. The limits are
 * public and can change, so reads constrain value_ again, while the visuals wait for
 * updateVisuals.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine::ui {

float Slider::constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp; infinities land on the lower limit too, even positive
    // ones. The limits are sorted because clamp needs lo <= hi.
    if (!std::isfinite(v)) v = lo;
    v = glm::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    // Both sides of the comparison are constrained values, so dragging past an end already reached
    // raises no event.
    float before = value();
    value_ = constrain(v);
    updateVisuals();
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: with 10 to 0 and value 8, -2 /
    // -10 gives 0.2.
    if (maxValue == minValue) return 0.f;
    return glm::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * glm::clamp(t, 0.f, 1.f));
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis =
        (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    // At t = 0.3 the fill spans 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
    if (auto* f = fillRect.get()) {
        f->anchorMin = {0.f, 0.f};
        f->anchorMax = {1.f, 1.f};
        if (reverse)
            f->anchorMin[axis] = 1.f - t;
        else
            f->anchorMax[axis] = t;
    }
    if (auto* h = handleRect.get()) {
        h->anchorMin = {0.f, 0.f};
        h->anchorMax = {1.f, 1.f};
        h->anchorMin[axis] = h->anchorMax[axis] = reverse ? 1.f - t : t;
    }
}

void Slider::setFromPointer(glm::vec2 screen) {
    // The area the handle moves in (the handle's or fill's parent), else the slider itself.
    const GameObject* area = &gameObject();
    if (handleRect && handleRect->gameObject().parent())
        area = handleRect->gameObject().parent();
    else if (fillRect && fillRect->gameObject().parent())
        area = fillRect->gameObject().parent();
    RectLayout l = layoutOf(*area);
    if (!l.valid() || std::fabs(glm::determinant(l.toCanvas)) < 1e-12f || l.scaleFactor <= 0.f) return;
    glm::vec2 p = apply(glm::inverse(l.toCanvas), screen / l.scaleFactor);
    int axis =
        (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    float len = l.rect.size()[axis];
    if (len <= 0.f) return;
    // With min -50, length 200 and p at 100, t is 0.75, or 0.25 when reversed; beyond the ends
    // setNormalizedValue clamps it.
    float t = (p[axis] - l.rect.min[axis]) / len;
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.f - t;
    setNormalizedValue(t);
}

void Slider::pointerDown(glm::vec2 screen) {
    // Counted first, so listeners run by the new value already see isPressed() true.
    Selectable::pointerDown(screen);
    setFromPointer(screen);
}

void Slider::drag(glm::vec2 screen) {
    setFromPointer(screen);
}

ENGINE_REGISTER(Slider)
void Slider::describe(Describe<Slider>& d) {
    d.base<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        // Written while a scene loads (before anything is awake) it only sets the value:
        // listeners are not bound yet. Later writes (the driver, code) notify as a drag would.
        .property<float>(
            "value", [](const Slider& s) { return s.value(); },
            [](Slider& s, float v) { s.set(v, s.awoken()); })
        .method("SetValueWithoutNotify", &Slider::setValueWithoutNotify);
}

}  // namespace engine::ui
