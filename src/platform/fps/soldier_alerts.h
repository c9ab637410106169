#pragma once
// The scene's rule for what else alerts a soldier: a round of the player's that passes or
// lands within `nearMissRadius` metres of a soldier not hunting yet sets him hunting, as a
// crack over his head or a puff at his feet would. One object per scene carries it; without
// one (or with a radius of 0) only sight, a fallen comrade or a hit alerts a soldier.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace platform::fps {

class SoldierAlerts : public engine::Behaviour {
public:
    float nearMissRadius = 0.f;
    int nearMisses = 0;  // soldiers this rule has sent hunting

    // A flight segment of one of the player's rounds, checked against the living soldiers.
    static void roundPassed(glm::vec3 from, glm::vec3 to);

    void onEnable() override;
    void onDisable() override;

    static void describe(engine::Describe<SoldierAlerts>& d);
};

}  // namespace platform::fps
