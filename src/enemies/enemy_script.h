#pragma once
// The game's rules on a soldier's death: the body stops counting as a live target, a
// marker is left where it fell (which alerts the soldiers that see it), the kill is
// counted for the mission, the scene's death event fires, and the last kill but one gets
// the slow-motion death.
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "mission/custom_event.h"
#include "platform/fps/death_listener.h"

namespace platform::fps {
class SoldierDamage;
}

namespace game {

class GameManager;

class EnemyScript : public engine::Behaviour, public platform::fps::DeathListener {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<platform::fps::SoldierDamage> damageScript;
    bool isAlive = true;
    bool incrementEnemiesKilled = false;
    CustomEvent onDeathEvent;

    void start() override;
    // Called once by the soldier's damage component, before its own death plays.
    void OnDeath() override;
    void EnableSlowBulletOnLastEnemy();

    // The marker left at the fallen soldier, or nullptr while alive.
    engine::GameObject* deadMarker() const;

    static void describe(engine::Describe<EnemyScript>& d);

private:
    void createDeadMarker();
    engine::Ref<engine::GameObject> marker_;
};

}  // namespace game
