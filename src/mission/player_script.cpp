/*
 * Links the player to the mission: start fills in what the scene left unset, and OnDeath then uses
 * the manager link to report the failure.
 */
#include "mission/player_script.h"

#include "engine/core/log.h"
#include "mission/game_manager.h"
#include "platform/fps/first_person_player.h"

namespace game {

void PlayerScript::start() {
    // A link set in the scene wins; otherwise this one is sought on the same object, the manager
    // across the whole scene.
    if (!fpsPlayer) fpsPlayer = gameObject().getComponent<platform::fps::FirstPersonPlayer>();
    if (!gameManager) gameManager = engine::findObjectOfType<GameManager>();
}

void PlayerScript::OnDeath() {
    // A scene without a mission controller (a test range) simply lets the player lie there.
    if (!gameManager) {
        engine::log::info("PlayerScript: the player died with no GameManager in the scene");
        return;
    }
    gameManager->CallLevelFail(2.f);
}

void PlayerScript::Ironsight(int) {}

ENGINE_REGISTER(PlayerScript)
void PlayerScript::describe(engine::Describe<PlayerScript>& d) {
    d.field("gameManager", &PlayerScript::gameManager)
        .field("fpsPlayer", &PlayerScript::fpsPlayer)
        .method("OnDeath", &PlayerScript::OnDeath)
        .method("Ironsight", &PlayerScript::Ironsight);
}

}  // namespace game
