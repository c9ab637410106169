/*
 * Forwards each press in the settings window to the scene's GameManager, which holds the choices;
 * this side keeps only links to its controls. Every handler goes through gameManager(), so a press
 * in a scene without a manager is logged and dropped. The sensitivity slider is the exception, as
 * its number is also written here.
 */
#include "mission/settings_window.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "mission/game_manager.h"

namespace game {

// Searched anew on every press rather than kept, so no link can go stale; callers must check for
// nullptr.
GameManager* SettingsWindow::gameManager() {
    auto* gm = engine::findObjectOfType<GameManager>();
    if (!gm) engine::log::error("SettingsWindow: no GameManager in the scene; the press does nothing");
    return gm;
}

void SettingsWindow::ShowSettings() {
    if (auto* gm = gameManager()) gm->ShowSettings();
}
void SettingsWindow::SelectScreenResSetting(int n) {
    if (auto* gm = gameManager()) gm->SelectScreenResSetting(n);
}
void SettingsWindow::SelectViewDistanceSetting(int n) {
    if (auto* gm = gameManager()) gm->SelectViewDistanceSetting(n);
}
void SettingsWindow::ToggleMotionBlurSetting() {
    if (auto* gm = gameManager()) gm->ToggleMotionBlurSetting();
}
void SettingsWindow::SaveSettings() {
    if (auto* gm = gameManager()) gm->SaveSettings();
}
void SettingsWindow::DiscardSettings() {
    if (auto* gm = gameManager()) gm->DiscardSettings();
}
void SettingsWindow::SetSensitivity() {
    // The label is updated first and without the manager, so the number follows the slider even
    // where no GameManager takes the change.
    if (aimSensitivity) showSensitivity(aimSensitivity->value());
    if (auto* gm = gameManager()) gm->SetSensitivity();
}

std::string SettingsWindow::sensitivityText(float value) {
    char s[32];
    // Rounds to one decimal, so 1.26 reads "1.3"; snprintf cuts anything longer than 31 characters
    // instead of overrunning the buffer.
    std::snprintf(s, sizeof s, "%.1f", double(value));
    return s;
}

void SettingsWindow::showSensitivity(float value) {
    if (aimSensitivityText) aimSensitivityText->text = sensitivityText(value);
}

ENGINE_REGISTER(SettingsWindow)
void SettingsWindow::describe(engine::Describe<SettingsWindow>& d) {
    // The strings are the registered names, so renaming a member in C++ does not change them.
    d.field("inGameUI", &SettingsWindow::inGameUI)
        .field("screenResButtons", &SettingsWindow::screenResButtons)
        .field("viewDistanceButtons", &SettingsWindow::viewDistanceButtons)
        .field("motionBlurToggle", &SettingsWindow::motionBlurToggle)
        .field("aimSensitivity", &SettingsWindow::aimSensitivity)
        .field("aimSensitivityText", &SettingsWindow::aimSensitivityText)
        .method("ShowSettings", &SettingsWindow::ShowSettings)
        .method("SelectScreenResSetting", &SettingsWindow::SelectScreenResSetting)
        .method("SelectViewDistanceSetting", &SettingsWindow::SelectViewDistanceSetting)
        .method("ToggleMotionBlurSetting", &SettingsWindow::ToggleMotionBlurSetting)
        .method("SaveSettings", &SettingsWindow::SaveSettings)
        .method("DiscardSettings", &SettingsWindow::DiscardSettings)
        .method("SetSensitivity", &SettingsWindow::SetSensitivity);
}

}  // namespace game
