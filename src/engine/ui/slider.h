#pragma once
// A slider (sensitivity, volume): a value between minValue and maxValue, optionally whole
// numbers only, shown by stretching the fill child and placing the handle child; pressing or
// dragging anywhere on it sets the value under the pointer. Every change raises
// onValueChanged with the new value; a value written while the scene loads does not.
#include "engine/data/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_enums.h"

namespace engine::ui {

class Slider : public Selectable {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    BasicEvent<float> onValueChanged;

    float value() const { return constrain(value_); }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // 0..1 along the slider.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void pointerDown(glm::vec2 screen) override;
    void drag(glm::vec2 screen) override;
    void awake() override { updateVisuals(); }
    void onEnable() override { updateVisuals(); }

    void updateVisuals();
    static void describe(Describe<Slider>& d);

private:
    float constrain(float v) const;
    void set(float v, bool notify);
    void setFromPointer(glm::vec2 screen);
    float value_ = 0.f;
};

}  // namespace engine::ui
