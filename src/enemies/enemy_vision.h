#pragma once
// A soldier's field of view: a trigger volume that notices the marker of a fallen
// comrade and sends the soldier hunting the player, once and for good.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class EnemyScript;

class EnemyVision : public engine::Behaviour {
public:
    engine::Ref<EnemyScript> enemyScript;
    bool isHuntingEnemy = false;

    void start() override;
    void onTriggerStay(engine::Collider& other) override;

    static void describe(engine::Describe<EnemyVision>& d);
};

}  // namespace game
