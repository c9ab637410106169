/*
 * Ties a control to one finger. While enabled, the control is on VirtualInput's list, and its
 * sampleTouches either follows the finger it has or looks for one that has just touched down.
 * Derived controls react through fingerDown, fingerHeld and fingerUp.
 */
#include "platform/touch/touch_control.h"

#include "engine/ui/event_system.h"
#include "platform/touch/virtual_input.h"

namespace platform::touch {

using engine::Input::Touch;
using engine::Input::TouchPhase;

engine::ui::RectTransform* TouchControl::rectTransform() const {
    return getComponent<engine::ui::RectTransform>();
}

bool TouchControl::contains(glm::vec2 screen) const {
    auto* rt = rectTransform();
    return rt && rt->canvas() && rt->containsScreenPoint(screen);
}

bool TouchControl::coveredAt(glm::vec2 screen) const {
    // The topmost widget under the finger must be this control (or a part of it): a panel
    // that is up over the controls takes its own touches.
    const engine::GameObject* hit = engine::ui::EventSystem::raycast(screen);
    // Walks up from the widget that was hit, so a label or icon inside the control does not count
    // as cover.
    for (const engine::GameObject* o = hit; o; o = o->parent())
        if (o == &gameObject()) return false;
    return hit != nullptr;
}

void TouchControl::sampleTouches() {
    const auto& touches = engine::Input::touches();
    if (finger_ >= 0) {
        const Touch* t = nullptr;
        for (auto& x : touches)
            if (x.fingerId == finger_) t = &x;
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            // Cleared first, so tracking() is already false inside fingerUp.
            finger_ = -1;
            fingerUp();
        } else {
            // Claims are wiped at each sample, so a held finger has to be claimed again.
            VirtualInput::claimFinger(finger_);
            fingerHeld(*t);
        }
        return;
    }
    for (auto& t : touches) {
        if (t.phase != TouchPhase::Began || VirtualInput::fingerClaimed(t.fingerId) ||
            !contains(t.position) || coveredAt(t.position))
            continue;
        finger_ = t.fingerId;
        VirtualInput::claimFinger(finger_);
        fingerDown(t);
        return;
    }
}

void TouchControl::onEnable() {
    VirtualInput::addControl(this);
}

void TouchControl::onDisable() {
    VirtualInput::removeControl(this);
    // fingerUp queues its last feeds before releaseSource queues their removal; the other way
    // round, entries keyed by this control would remain.
    if (finger_ >= 0) {
        finger_ = -1;
        fingerUp();
    }
    VirtualInput::releaseSource(this);
}

}  // namespace platform::touch
