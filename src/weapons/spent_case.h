#pragma once
// A spent case flying from the ejection port. The rifle throws it with a random tumble; this
// keeps the spin within what a small case can reach, as physics engines cap spinning bodies,
// so a hard tumble never tears the simulation apart.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class SpentCase : public engine::Behaviour {
public:
    float maxAngularVelocity = 7.f;  // radians per second

    void fixedUpdate() override;

    static void describe(engine::Describe<SpentCase>& d);
};

}  // namespace game
