/*
 * Keeps a toggle's state, check mark and group in step. Clicks, the public setters and the
 * described property all lead to set(), which checks the group, stores the state, updates the
 * mark, turns the other members off and then fires the event. Membership is held by the toggles
 * alone, so a group finds its members by searching.
 */
#include "engine/ui/toggle.h"

namespace engine::ui {

void Toggle::showGraphic() {
    if (auto* g = graphic.get()) g->shownAlpha = isOn_ ? 1.f : 0.f;
}

void Toggle::set(bool on, bool notify) {
    ToggleGroup* g = group.get();
    if (!on && g && !g->allowSwitchOff && isOn_) {
        // The option that is on stays on unless another one takes over.
        bool another = false;
        for (auto* t : g->toggles()) another = another || (t != this && t->isOn_);
        if (!another) return;
    }
    if (isOn_ == on) return;
    // Stored before the others are switched off: their own set(false) then finds this toggle on
    // and is let through.
    isOn_ = on;
    showGraphic();
    if (on && g)
        for (auto* t : g->toggles())
            if (t != this && t->isOn_) t->set(false, notify);
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::pointerClick() {
    if (isInteractable()) setIsOn(!isOn_);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto* t : findObjectsOfType<Toggle>(true))
        if (t->group.get() == this) out.push_back(t);
    return out;
}

ENGINE_REGISTER(Toggle)
void Toggle::describe(Describe<Toggle>& d) {
    // Writing isOn before the toggle is awake raises no event.
    d.base<Selectable>()
        .field("graphic", &Toggle::graphic)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .property<bool>(
            "isOn", [](const Toggle& t) { return t.isOn(); },
            [](Toggle& t, bool on) { t.set(on, t.awoken()); })
        .method("SetIsOnWithoutNotify", &Toggle::setIsOnWithoutNotify);
}

ENGINE_REGISTER(ToggleGroup)
void ToggleGroup::describe(Describe<ToggleGroup>& d) {
    d.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace engine::ui
