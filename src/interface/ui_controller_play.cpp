// The HUD's play-time rules that sit beside the level's own flow: the clock holds while an
// objective is read, the hand tutorial waits for the player to stop aiming, the pause and
// menu presses of keys and gamepad reach the panels, and the failed window names its cause.
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "interface/ui_controller.h"
#include "mission/game_manager.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/input_actions.h"
#include "platform/fps/weapon_item.h"
#include "weapons/gun.h"

namespace game {

bool UIController::objectiveOnScreen() const {
    if (cameraCutObjectivePanel && cameraCutObjectivePanel->activeInHierarchy()) return true;
    // The camera's turn to the objective's target belongs to the objective too.
    engine::GameObject* go = engine::GameObject::find("GameManager");
    const GameManager* gm = go ? go->getComponent<GameManager>() : nullptr;
    return gm && gm->currentCCPoint;
}

bool UIController::playerIsAiming() const {
    // A finger on the screen is a player looking, firing or scoping.
    if (!engine::Input::touches().empty()) return true;
    if (!fpsPlayer) return false;
    if (const auto* a = fpsPlayer->actions(); a && (a->fireHold || a->zoomHold)) return true;
    platform::fps::WeaponItem* weapon = fpsPlayer->currentWeapon();
    const Gun* gun = weapon ? weapon->gameObject().getComponent<Gun>() : nullptr;
    return gun && gun->Zooming;
}

void UIController::readPauseAndMenuPresses() {
    const platform::fps::InputActions* a = fpsPlayer ? fpsPlayer->actions() : nullptr;
    if (!a) return;
    if (a->menuPress) {
        BackToMM();
        return;
    }
    if (!a->pausePress) return;
    // P and Start pause play and resume from the pause window; they leave the other frozen
    // windows (settings, tutorial, results) to their own buttons.
    bool paused = PausePanel && PausePanel->activeSelf();
    if (engine::Time::timeScale() == 1.f || paused) PauseResumeGame();
}

void UIController::showFailureHint() {
    if (failedHint) failedHint->text = failedOnTime ? timeUpHint : killedHint;
}

}  // namespace game
