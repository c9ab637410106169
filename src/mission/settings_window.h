#pragma once
// The HUD's settings window as the mission sees it. The window lives in the HUD prefab and
// the GameManager in the mission's own prefab, so neither file can point at the other: the
// window carries the links to its markers, switch and slider, which the GameManager takes
// over at scene start where the scene sets none of its own, and its buttons call the
// window, which hands each press to the scene's GameManager.
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class GameManager;

class SettingsWindow : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> inGameUI;  // the play controls, hidden while the window is open
    std::vector<engine::Ref<engine::GameObject>> screenResButtons;     // markers: low, high
    std::vector<engine::Ref<engine::GameObject>> viewDistanceButtons;  // markers: near, far
    engine::Ref<engine::GameObject> motionBlurToggle;                  // the switch's "on" look
    engine::Ref<engine::ui::Slider> aimSensitivity;
    engine::Ref<engine::ui::Text> aimSensitivityText;  // the slider's value, as the player reads it

    // The presses of the window's controls, passed on to the scene's GameManager.
    void ShowSettings();
    void SelectScreenResSetting(int n);
    void SelectViewDistanceSetting(int n);
    void ToggleMotionBlurSetting();
    void SaveSettings();
    void DiscardSettings();
    void SetSensitivity();

    // "1.5": the sensitivity with one decimal, as the touch-look value reads.
    static std::string sensitivityText(float value);
    void showSensitivity(float value);

    static void describe(engine::Describe<SettingsWindow>& d);

private:
    GameManager* gameManager();
};

}  // namespace game
