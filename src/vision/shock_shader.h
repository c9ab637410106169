#pragma once
// A ripple on a surface where the player taps it: the tap point goes to the surface's
// material as "_Center" and the ripple's age as "_WaveTime", which runs for 1.5 s of game
// time after every press ("Fire1", a click or a tap).
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class ShockShader : public engine::Behaviour {
public:
    static constexpr float kWaveLength = 1.5f;  // seconds a ripple plays

    void update() override;

    float counterValue() const { return counter; }
    bool animating() const { return animate; }

    static void describe(engine::Describe<ShockShader>& d);

private:
    float counter = 0.f;
    bool animate = false;
};

}  // namespace game
