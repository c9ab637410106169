/*
 * Turns presses of two virtual buttons, or direct calls, into zoom steps; both routes pass one
 * check that yields the rifle or null, so a blocked press is dropped, not kept for later.
 */
#include "weapons/zoom_step_buttons.h"

#include "platform/fps/first_person_player.h"
#include "platform/fps/gun_handler.h"
#include "platform/fps/rifle_controls.h"
#include "platform/fps/weapon_holder.h"
#include "platform/touch/virtual_input.h"

namespace game {

void ZoomStepButtons::start() {
    // A reference that is already set wins over the parent search.
    if (!gunHandler) gunHandler = gameObject().getComponentInParent<platform::fps::GunHandler>();
}

platform::fps::RifleControls* ZoomStepButtons::rifleInHand() const {
    if (!gunHandler) return nullptr;
    const auto* player = gunHandler->player.get();
    // A missing player does not block zooming; one with controls off does.
    if (player && !player->controlsEnabled()) return nullptr;
    if (gunHandler->weaponHolder && gunHandler->weaponHolder->switching) return nullptr;
    return gunHandler->currentRifle();
}

void ZoomStepButtons::ZoomIn() {
    // The argument is a direction, 1 for in and 0 for out, not a signed amount.
    if (auto* r = rifleInHand()) r->ZoomDelta(1);
}

void ZoomStepButtons::ZoomOut() {
    if (auto* r = rifleInHand()) r->ZoomDelta(0);
}

void ZoomStepButtons::update() {
    using platform::touch::VirtualInput;
    if (VirtualInput::getButtonDown("Zoom In")) ZoomIn();
    if (VirtualInput::getButtonDown("Zoom Out")) ZoomOut();
}

ENGINE_REGISTER(ZoomStepButtons)
void ZoomStepButtons::describe(engine::Describe<ZoomStepButtons>& d) {
    d.field("gunHandler", &ZoomStepButtons::gunHandler)
        .method("ZoomIn", &ZoomStepButtons::ZoomIn)
        .method("ZoomOut", &ZoomStepButtons::ZoomOut);
}

}  // namespace game
