/*
 * Watches a trigger volume for death markers and switches its soldier's huntPlayer on at the first
 * one that belongs to a dead EnemyScript. isHuntingEnemy latches the result, so later trigger
 * calls return at once.
 */
#include "enemies/enemy_vision.h"

#include "enemies/enemy_script.h"
#include "engine/physics/collider.h"
#include "platform/fps/soldier_ai.h"

namespace game {

namespace {
platform::fps::SoldierAI* aiOf(const engine::Ref<EnemyScript>& s) {
    return s ? s->gameObject().getComponent<platform::fps::SoldierAI>() : nullptr;
}
}  // namespace

void EnemyVision::start() {
    auto* ai = aiOf(enemyScript);
    // A soldier already set to hunt starts latched and ignores markers.
    isHuntingEnemy = ai && ai->huntPlayer;
}

void EnemyVision::onTriggerStay(engine::Collider& other) {
    if (isHuntingEnemy) return;
    engine::GameObject& seen = other.gameObject();
    if (!seen.compareTag("DeadEnemyObject")) return;
    engine::GameObject* fallen = seen.parent();
    // The marker is a child of the fallen soldier, hence the step to its parent.
    auto* script = fallen ? fallen->getComponent<EnemyScript>() : nullptr;
    if (!script || script->isAlive) return;
    isHuntingEnemy = true;
    if (auto* ai = aiOf(enemyScript)) ai->huntPlayer = true;
}

ENGINE_REGISTER(EnemyVision)
void EnemyVision::describe(engine::Describe<EnemyVision>& d) {
    d.field("enemyScript", &EnemyVision::enemyScript).field("isHuntingEnemy", &EnemyVision::isHuntingEnemy);
}

}  // namespace game
