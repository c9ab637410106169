#pragma once
// Small scripted pieces of a mission scene: help objects shown as the player walks into a
// volume, a trigger that arms another one, the parachute that drops soldiers and lets go
// on landing, and the level's wind.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

// Shows `help_mech` when the player enters; removes its own volume when the player leaves.
class CharacterCollisions : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> help_mech;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    static void describe(engine::Describe<CharacterCollisions>& d);
};

// Anything entering enables the collider `triggerToActivate`.
class EdgeClimbTriggerActivate : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> triggerToActivate;

    void onTriggerEnter(engine::Collider& other) override;
    static void describe(engine::Describe<EdgeClimbTriggerActivate>& d);
};

// On the landing soldier: landing on the ground ("Terrain_close") or on the roof
// ("BuildingRoofA$NV") lets the parachute drop under physics; whatever it hit, the
// parachute is gone 3 s later.
class CloseParachute : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> parachute;

    void onCollisionEnter(const engine::Collision& collision) override;
    static void describe(engine::Describe<CloseParachute>& d);
};

// The level's wind, read by whatever drifts with it.
class WindManager : public engine::Behaviour {
public:
    glm::vec3 WindSpeed{0.f};
    static void describe(engine::Describe<WindManager>& d);
};

}  // namespace game
