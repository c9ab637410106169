#pragma once
// A toggle (check box, option in a group): a click flips isOn; the check-mark graphic shows
// only while on. In a toggle group turning one on turns the others off, and, unless the
// group allows switching off, the one that is on stays on when clicked.
#include "engine/data/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Ref<Graphic> graphic;  // the check mark
    Ref<ToggleGroup> group;
    BasicEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void setIsOnWithoutNotify(bool on) { set(on, false); }

    void pointerClick() override;
    void awake() override { showGraphic(); }
    void onEnable() override { showGraphic(); }

    static void describe(Describe<Toggle>& d);

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void showGraphic();
    bool isOn_ = true;
};

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    // Toggles of this group in the loaded scenes.
    std::vector<Toggle*> toggles() const;
    static void describe(Describe<ToggleGroup>& d);
};

}  // namespace engine::ui
