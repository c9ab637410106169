/*
 * Scripted reactions to physics contacts: the engine's trigger and collision callbacks switch on,
 * release or destroy the objects linked in the scene. The components share no state and hold none
 * of their own beyond those links, so an unset link simply makes its reaction do nothing.
 */
#include "mission/level_triggers.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace game {

void CharacterCollisions::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    for (auto& o : help_mech)
        if (o) o->setActive(true);
}

void CharacterCollisions::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Leaving ends this volume for good, so the help is triggered on one visit; nothing here hides
    // the objects already shown.
    engine::destroy(&gameObject());
}

void EdgeClimbTriggerActivate::onTriggerEnter(engine::Collider&) {
    if (triggerToActivate) triggerToActivate->setEnabled(true);
}

void CloseParachute::onCollisionEnter(const engine::Collision& collision) {
    if (!parachute) return;  // already let go after an earlier landing
    const engine::GameObject* other = collision.gameObject;
    // Names must match exactly; on any other object the parachute stays as it was until its
    // removal.
    if (other && (other->name() == "Terrain_close" || other->name() == "BuildingRoofA$NV")) {
        if (auto* body = parachute->getComponent<engine::Rigidbody>())
            body->setKinematic(false);
        else
            engine::log::error("CloseParachute: the parachute has no rigid body");
    }
    // Outside the name check, so a landing elsewhere also clears the parachute: a hit at 10 s
    // removes it at 13 s.
    engine::destroy(parachute.get(), 3.f);
}

ENGINE_REGISTER(CharacterCollisions)
void CharacterCollisions::describe(engine::Describe<CharacterCollisions>& d) {
    d.field("help_mech", &CharacterCollisions::help_mech);
}

ENGINE_REGISTER(EdgeClimbTriggerActivate)
void EdgeClimbTriggerActivate::describe(engine::Describe<EdgeClimbTriggerActivate>& d) {
    d.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}

ENGINE_REGISTER(CloseParachute)
void CloseParachute::describe(engine::Describe<CloseParachute>& d) {
    d.field("parachute", &CloseParachute::parachute);
}

ENGINE_REGISTER(WindManager)
void WindManager::describe(engine::Describe<WindManager>& d) {
    d.field("WindSpeed", &WindManager::WindSpeed);
}

}  // namespace game
