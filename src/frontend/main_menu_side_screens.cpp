// The menu's side screens as the controller reaches them: the rate prompt, the outside
// links, the settings panel and the one-time buy hint. Their panels are laid out in
// data/prefabs/menu_side_screens.json and the buttons are bound already; the prompts, links
// and hint are not in yet, so those operations do nothing so far.
#include "engine/core/game_object.h"
#include "frontend/main_menu_controller.h"
#include "interface/play_easy_ui_tween.h"

namespace game {

void MainMenuController::Rate_Pop_Checker() {}

void MainMenuController::CheckForBuyHint() {}

void MainMenuController::Settings() {
    if (SettingsPanel) toggleUITweenOf(*SettingsPanel, "MainMenuController");
}

void MainMenuController::Rate() {}
void MainMenuController::More() {}
void MainMenuController::PrivacyPolicy() {}
void MainMenuController::RatePanel_Close() {}
void MainMenuController::RatePanel_NotNow() {}
void MainMenuController::_RatePanelRate() {}
void MainMenuController::OnClick_BuyWeaponButtonFromHint() {}
void MainMenuController::OpenHand_Anim() {}

}  // namespace game
