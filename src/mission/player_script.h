#pragma once
// On the player object: relays the end of the player's death routine to the mission.
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "platform/fps/death_listener.h"

namespace platform::fps {
class FirstPersonPlayer;
}

namespace game {

class GameManager;

class PlayerScript : public engine::Behaviour, public platform::fps::DeathListener {
public:
    engine::Ref<GameManager> gameManager;
    engine::Ref<platform::fps::FirstPersonPlayer> fpsPlayer;

    void start() override;
    // The player's hit points are used up: the mission fails 2 s later (unless it has
    // already ended).
    void OnDeath() override;
    // Called by the ironsights on every change; the game has nothing to do then.
    void Ironsight(int state);

    static void describe(engine::Describe<PlayerScript>& d);
};

}  // namespace game
