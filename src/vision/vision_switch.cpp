/*
 * Turns a button's value and its palette choice into enabled or disabled VisionEffect components
 * on the main camera. Switch and UseAlternate store their value and call apply(), which decides
 * which of the two modes runs. setMode then finds that mode on the camera by type name, or creates
 * it when it is first switched on.
 */
#include "vision/vision_switch.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/toggle.h"
#include "vision/amplified_vision.h"
#include "vision/vision_textures.h"

namespace game {

void VisionSwitch::Switch(bool on) {
    if (on) othersOff();
    isOn = on;
    apply();
    // Comes last: should the release call UseAlternate, isOn is already false and apply() turns
    // nothing on.
    if (!on && paletteToggle && paletteToggle->isOn()) paletteToggle->setIsOn(false);
}

void VisionSwitch::othersOff() {
    for (VisionSwitch* other : engine::findObjectsOfType<VisionSwitch>()) {
        // This cannot bounce back, because Switch(false) does not call othersOff().
        if (other == this || !other->isOn) continue;
        // Through the other button's own toggle, so its picture goes off with the sight.
        if (auto* t = other->getComponent<engine::ui::Toggle>(); t && t->isOn())
            t->setIsOn(false);
        else
            other->Switch(false);
    }
}

void VisionSwitch::UseAlternate(bool on) {
    alternate = on;
    apply();
}

void VisionSwitch::apply() {
    bool useAlternate = alternate && !alternateMode.empty();
    // Off first, so two palettes are never on together.
    if (useAlternate || !isOn) setMode(mode, false);
    // With both modes named and isOn set, pressing the palette button gives mode off,
    // alternateMode on; releasing it gives alternateMode off, mode on. With isOn false both go
    // off.
    if (!alternateMode.empty() && (!useAlternate || !isOn)) setMode(alternateMode, false);
    if (isOn) setMode(useAlternate ? alternateMode : mode, true);
}

void VisionSwitch::setMode(const std::string& type, bool on) {
    auto* cam = engine::Camera::main();
    if (!cam) {
        if (on) engine::log::error("VisionSwitch: no main camera to switch ", type, " on");
        return;
    }
    auto& registry = engine::Registry::get();
    engine::GameObject* go = &cam->gameObject();
    auto* effect = dynamic_cast<VisionEffect*>(registry.findOn(*go, type));
    if (effect) {
        effect->setEnabled(on);
        return;
    }
    // A mode the camera lacks is already off, so none is created just to be disabled.
    if (!on) return;
    const engine::TypeInfo* info = registry.find(type);
    if (!info || !info->create) {
        engine::log::error("VisionSwitch: no sight mode named \"", type, "\"");
        return;
    }
    auto made = info->create();
    auto* sight = dynamic_cast<VisionEffect*>(made.get());
    if (!sight) {
        engine::log::error("VisionSwitch: \"", type, "\" is not a sight mode");
        return;
    }
    // Filled in before addComponent, since the sight is enabled on arrival. A sight already on the
    // camera keeps its own textures.
    if (auto* amplified = dynamic_cast<AmplifiedVision*>(sight)) {
        amplified->_NoiseTex = vision::noiseTexture();
        amplified->_MaskTex = vision::scopeMaskTexture();
    }
    engine::log::info("VisionSwitch: ", type, " added to camera ", go->name());
    go->addComponent(std::move(made));  // enabled as it arrives
}

ENGINE_REGISTER(VisionSwitch)
void VisionSwitch::describe(engine::Describe<VisionSwitch>& d) {
    // Loading isOn or alternate only sets the field; the camera changes when Switch or
    // UseAlternate runs.
    d.field("mode", &VisionSwitch::mode)
        .field("alternateMode", &VisionSwitch::alternateMode)
        .field("isOn", &VisionSwitch::isOn)
        .field("alternate", &VisionSwitch::alternate)
        .field("paletteToggle", &VisionSwitch::paletteToggle)
        .method("Switch", &VisionSwitch::Switch)
        .method("UseAlternate", &VisionSwitch::UseAlternate);
}

}  // namespace game
