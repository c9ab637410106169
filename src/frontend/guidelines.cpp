/*
 * Activates the referenced guide object when a collider tagged Player enters the trigger; other
 * colliders are ignored, and an unset guide is skipped.
 */
#include "frontend/guidelines.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace game {

void guidelines::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    engine::log::error("trigger k ander");
    if (guide) guide->setActive(true);
}

ENGINE_REGISTER(guidelines)
void guidelines::describe(engine::Describe<guidelines>& d) {
    d.field("guide", &guidelines::guide);
}

}  // namespace game
