// The menu's side screens as the controller reaches them: the rate prompt, the outside
// links, the settings panel and the one-time buy hint. Their panels are laid out in
// data/prefabs/menu_side_screens.json.
#include "engine/app/url.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/registry.h"
#include "engine/ui/button.h"
#include "frontend/main_menu_controller.h"
#include "frontend/quality_manager.h"
#include "interface/play_easy_ui_tween.h"
#include "mission/game_manager.h"
#include "platform/tween/tween.h"
#include "progress/progress.h"

namespace game {

namespace k = progress::keys;

namespace {
void setInteractable(const std::vector<engine::Ref<engine::ui::Button>>& buttons, bool on) {
    for (auto& b : buttons)
        if (b) b->interactable = on;
}

// The weapon store's screen, reached by name so the menu does not depend on the store's code.
engine::Component* weaponSelectionOn(const engine::Ref<engine::GameObject>& panel) {
    // Null means either no panel or no such component; both callers test for it before using the
    // result.
    if (!panel) return nullptr;
    return engine::Registry::get().findOn(*panel, "WeaponSelection");
}
void callOnWeaponSelection(const engine::Ref<engine::GameObject>& panel, const char* method) {
    engine::Component* ws = weaponSelectionOn(panel);
    if (!ws) {
        engine::log::error("MainMenuController: no WeaponSelection on the weapon store panel for ", method);
        return;
    }
    engine::ReadContext ctx = engine::liveContext("MainMenuController");
    // A DataError from the call ends here as a log line, so CheckForBuyHint still goes on to lock
    // the other buttons and show the hand.
    try {
        engine::Registry::get().call(*ws, method, engine::json::array(), ctx);
    } catch (const engine::DataError& e) {
        engine::log::error("MainMenuController: ", method, ": ", e.what());
    }
}
// Hides the object behind a reference field of the weapon store's screen.
void hideFieldOfWeaponSelection(const engine::Ref<engine::GameObject>& panel, const char* field) {
    engine::Component* ws = weaponSelectionOn(panel);
    if (!ws) return;
    engine::json path = engine::Registry::get().getField(*ws, field);
    // The field is read as JSON and used as a scene path only if it is a non-empty string; a null
    // or any other type leaves the scene unchanged.
    if (!path.is_string() || path.get<std::string>().empty()) return;
    if (engine::GameObject* go = engine::GameObject::findPath(path.get<std::string>())) go->setActive(false);
}
}  // namespace

void MainMenuController::Rate_Pop_Checker() {
    // The counter must be exactly 3: at 2 or 4 this returns and leaves it as it was.
    if (GameManager::RatePopUpCounter != 3 || GameManager::DontShowPop) return;
    GameManager::RatePopUpCounter = 0;
    // Tested after the reset, so a player who has already chosen to rate also starts counting from
    // 0 again.
    if (progress::get(k::RateClicked, 0) == 1) return;
    if (RatePanel) RatePanel->setActive(true);
    if (RatePopUp) toggleUITweenOf(*RatePopUp, "MainMenuController");
}

engine::Task MainMenuController::_RatePanelClose() {
    // This is the same toggle that opens the pop-up in Rate_Pop_Checker, so it relies on the
    // pop-up being open now.
    if (RatePopUp) toggleUITweenOf(*RatePopUp, "MainMenuController");
    // Gives the pop-up's tween time to play before the panel is switched off.
    co_await engine::wait(0.75);
    if (RatePanel) RatePanel->setActive(false);
}

void MainMenuController::RatePanel_Close() {
    startSequence("_RatePanelClose", _RatePanelClose());
}

void MainMenuController::RatePanel_NotNow() {
    GameManager::DontShowPop = true;
    startSequence("_RatePanelClose", _RatePanelClose());
}

void MainMenuController::_RatePanelRate() {
    progress::set(k::RateClicked, 1);
    startSequence("_RatePanelClose", _RatePanelClose());
    if (RatePanel) RatePanel->setActive(false);
    engine::openUrl(ratePageUrl);
}

void MainMenuController::Settings() {
    if (SettingsPanel) toggleUITweenOf(*SettingsPanel, "MainMenuController");
}

void MainMenuController::LowQ() {
    graphicsQuality = 0;
    // Stores 0 and leaves lowQ unpressable and highQ pressable; HighQ does the reverse with 1.
    chooseGraphicsQuality(0, lowQ.get(), highQ.get());
}

void MainMenuController::HighQ() {
    graphicsQuality = 1;
    chooseGraphicsQuality(1, lowQ.get(), highQ.get());
}

void MainMenuController::Rate() {
    // Records the click, not a finished rating; Rate_Pop_Checker then stops showing the prompt.
    progress::set(k::RateClicked, 1);
    clickSound();
    engine::openUrl(ratePageUrl);
}

void MainMenuController::More() {
    clickSound();
    engine::openUrl(developerPageUrl);
}

void MainMenuController::PrivacyPolicy() {
    clickSound();
    engine::openUrl(privacyPageUrl);
}

void MainMenuController::CheckForBuyHint() {
    // With 3499 coins nothing happens, with 3500 the hint opens. BuyHint is not written here, so
    // the hint can return until OnClick_BuyWeaponButtonFromHint stores it.
    if (progress::get(k::BuyHint, 0) != 0 || progress::get(k::TotalCoins, 0) < 3500) return;
    if (buyHintPanel) buyHintPanel->setActive(true);
    callOnWeaponSelection(WSPanel, "StartBuyHint");
    setInteractable(allOtherButtons, false);
    if (startMissionBtn) startMissionBtn->setActive(false);
    if (hintHand) hintHand->setActive(true);
    // Comes after the bulk disable so that this button stays pressable even if allOtherButtons
    // holds it too.
    if (buyableWeaponBtn) buyableWeaponBtn->interactable = true;
}

void MainMenuController::OnClick_BuyWeaponButtonFromHint() {
    if (progress::get(k::BuyHint, 0) != 0) return;
    if (buyHintPanel) buyHintPanel->setActive(false);
    setInteractable(allOtherButtons, true);
    if (hintHand) hintHand->setActive(false);
    if (startMissionBtn) startMissionBtn->setActive(true);
    hideFieldOfWeaponSelection(WSPanel, "LockUIImg");
    hideFieldOfWeaponSelection(WSPanel, "priceImg");
    // From here on the BuyHint tests in this method, CheckForBuyHint and OpenHand_Anim return
    // early, which makes the hint a one-time event.
    progress::set(k::BuyHint, 1);
}

void MainMenuController::OpenHand_Anim() {
    if (progress::get(k::BuyHint, 0) != 0 || !hintHand) return;
    platform::tween::scale(*hintHand, glm::vec3(1), 0.3f).setEase(platform::tween::Ease::OutBack);
}

}  // namespace game
