#pragma once
// The interface of a mission scene, on the object named "UIController": the HUD (health and
// ammunition bars, the shoot button's icon, the level timer and its time-out), the hand
// tutorial of mission 2, the touch-look slider, pause and the settings panel, restart and
// back to the menu, the cross-promotion banner, and the result screens with the way on to
// the next mission.
//
// The time scale is the pause state: the pause and settings toggles act only at exactly 1
// (play) or exactly 0 (frozen); during the slow-motion death they do nothing. The result
// screens run frozen, so their waits and animations use real time.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace platform::fps {
class FirstPersonPlayer;
class TouchLook;
}  // namespace platform::fps

namespace game {

class UIController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> handtutorial;
    engine::Ref<platform::fps::TouchLook> _touchPada;
    engine::Ref<engine::ui::Slider> mainSlider;
    engine::Ref<engine::ui::Text> _txtSliderValue;
    std::vector<std::string> BannerSprites;
    engine::Ref<engine::ui::Image> BannerPause;
    engine::Ref<engine::ui::Image> BannerComplete;
    engine::Ref<engine::ui::Image> BannerFail;
    int r = 0;
    engine::Ref<platform::fps::FirstPersonPlayer> fpsPlayer;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> LevelCompletePanel;
    engine::Ref<engine::GameObject> LevelFailedPanel;
    engine::Ref<engine::GameObject> InGameUI;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> cameraCutObjectivePanel;
    engine::Ref<engine::ui::Text> cameraCutObjectivePanelText;
    engine::Ref<engine::ui::Slider> aimSensitivity;
    engine::Ref<engine::GameObject> AmmoBar;
    engine::Ref<engine::GameObject> healthBar;
    std::string knifeUI = "Knife";
    std::string gunUI = "Rifle";
    engine::Ref<engine::ui::Button> Shoot;
    float clockTime = 0.f;
    bool allowTimer = false;
    engine::Ref<engine::GameObject> LevelTime;
    bool canShowAds = true;
    int coin = 0;
    engine::Ref<engine::ui::Text> CoinText;
    // The store pages of the two promoted games (entries 0 and 1 of BannerSprites).
    std::string firstPromotedGameUrl;
    std::string secondPromotedGameUrl;
    // The failed window's tip, one line per cause: killed in action or out of time.
    engine::Ref<engine::ui::Text> failedHint;
    std::string killedHint = "Stay behind cover and pick your shots.";
    std::string timeUpHint = "Time ran out. Scope in early and take the nearest targets first.";
    bool failedOnTime = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;

    // HUD and navigation.
    engine::Task delay();
    void ok();
    void LevelTimer();
    void PauseResumeGame();
    void SettingsButton();
    void Restart();
    void BackToMM();
    void ChangeTouchPAdSentivity();
    void AssignSprite();
    void OpenURL();

    // Result screens.
    void ShowLevelComplete();
    void ShowLevelFailed();
    void LoadNextLevel();
    engine::Task levelCompletePanel();
    engine::Task Loading();
    engine::Task loading1Ad();
    engine::Task GameFinishLoading();

    // "02:05" for 125 s; the seconds are cut toward zero.
    static std::string timerText(float seconds);

    static void describe(engine::Describe<UIController>& d);

private:
    void showLoadingOverlay();
    // Play-time helpers (ui_controller_play.cpp).
    bool objectiveOnScreen() const;
    bool playerIsAiming() const;
    void readPauseAndMenuPresses();
    void showFailureHint();
    static void show(const engine::Ref<engine::GameObject>& o, bool on);
};

}  // namespace game
