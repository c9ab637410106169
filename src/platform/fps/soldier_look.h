#pragma once
// A soldier's uniform, headgear and skin: one figure, many men. At wake the figure's parts
// are dressed by their names from one of the uniforms: camouflage cloth with its folds and
// seams on the jacket, trousers and helmet cover, webbing with its straps and pouches with
// their flaps, gloves, boots with soles, a face; and one headgear (helmet, field cap or
// beret) is shown. Left at -1,
// each choice is drawn from the soldier's own place in the scene (not the game's random
// source, so a squad looks the same on every run and no seeded draw shifts).
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class SoldierLook : public engine::Behaviour {
public:
    enum Uniform { Woodland = 0, Desert = 1, Urban = 2, Winter = 3 };
    enum Headgear { Helmet = 0, Cap = 1, Beret = 2 };

    int uniform = -1;   // Uniform; -1: woodland, desert or urban by the soldier's place
    int headgear = -1;  // Headgear; -1: by the soldier's place
    int skinTone = -1;  // 0..2; -1: by the soldier's place

    void awake() override;
    // Recolours the parts and shows the headgear for the current choices (all set).
    void apply();

    static void describe(engine::Describe<SoldierLook>& d);
};

}  // namespace platform::fps
