#pragma once
// The HUD's sight buttons: a toggle's value switches a sight mode on the main camera. The
// heat button has two palettes, thermal ("iron") and heat ("rainbow"): `mode` is used
// normally, `alternateMode` while the palette button is on. Switching off turns both off,
// so when the rifle's scope closes and switches the heat button off, no palette stays on.
// A camera that does not carry the mode yet gets it on first use, with the grain and the
// scope mask made at start. One sight at a time: switching one on switches the other
// sight buttons off, and switching the heat button off also releases its palette button.
#include <string>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Toggle;
}

namespace game {

class VisionSwitch : public engine::Behaviour {
public:
    std::string mode = "Nightvision";  // registered type name of the sight mode
    std::string alternateMode;         // the other palette, if any
    bool isOn = false;
    bool alternate = false;
    engine::Ref<engine::ui::Toggle> paletteToggle;  // released when this sight goes off

    void Switch(bool on);
    void UseAlternate(bool on);

    static void describe(engine::Describe<VisionSwitch>& d);

private:
    void apply();
    void othersOff();
    void setMode(const std::string& type, bool on);
};

}  // namespace game
