#pragma once
// The menu scene's controller: the three panels of the front end (main menu, level
// selection, weapon store), the timed transitions between them (fade out, a short loading
// screen, fade in, the new panel's buttons popping in one by one), the level start, the
// coin counters, the delayed menu banner and the developer's coin key (X).
//
// It does not start itself: the start-up object `loading` reveals the menu after its splash
// (or enters level selection directly) and calls Start_MainMenu. The other menu classes
// reach the loaded controller through MMC.
//
// Waits are in scaled time unless they say real time: while a dialog holds the time scale at
// 0 (consent, exit) the transitions stand still.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "interface/menu_flags.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class MainMenuController : public engine::Behaviour {
public:
    using ObjectRef = engine::Ref<engine::GameObject>;

    ObjectRef weaponmodelHolder;
    int LevelsUnlocked = 1;
    engine::AudioClipRef Button_Sound;
    std::vector<ObjectRef> MMItems;  // each with a PlayUIAnim and its delay
    ObjectRef MMPanel;
    ObjectRef LSPanel;
    ObjectRef WSPanel;
    ObjectRef notEnoughCoinsPanel;
    std::vector<engine::Ref<engine::ui::Text>> coinsText;
    ObjectRef FadePanel;
    std::vector<ObjectRef> allLevels;  // entry k is level k + 1; its first child is the lock
    ObjectRef loading;                 // the transitions' loading screen, with a LoadingBarManager
    ObjectRef SettingsPanel;
    engine::Ref<engine::ui::Button> lowQ;
    engine::Ref<engine::ui::Button> highQ;
    int graphicsQuality = 1;
    ObjectRef RatePanel;
    ObjectRef RatePopUp;
    ObjectRef buyHintPanel;
    std::vector<engine::Ref<engine::ui::Button>> allOtherButtons;
    engine::Ref<engine::ui::Button> buyableWeaponBtn;
    ObjectRef hintHand;
    ObjectRef startMissionBtn;
    std::vector<ObjectRef> mainMenuBtns;
    std::vector<ObjectRef> weaponItems;
    bool canShowBanner = true;
    // Outside pages (settings of the scene): the game's rating page, our developer page,
    // the privacy page. Opened only as http/https addresses.
    std::string ratePageUrl, developerPageUrl, privacyPageUrl;

    // Process-wide; they live as long as the process and are never saved. DirectLS and
    // isSecondLoad are the very flags the mission's result screens set.
    static engine::Ref<MainMenuController> MMC;
    static inline bool& DirectLS = menu::DirectLS;
    static inline bool& isSecondLoad = menu::isSecondLoad;
    static inline int currentLevel = 0;

    void awake() override;
    void onEnable() override;
    void update() override;

    // Buttons.
    void PlayButton();
    void BackToMM();
    void BackToLS();
    void ExitFromMain();
    void LoadLevel(int levelno);
    void StartLevel();

    // Transitions and the level start.
    engine::Task MMToLS();
    engine::Task LSToMM();
    engine::Task LSToWS();
    engine::Task WSToLS();
    engine::Task LoadingLevel(int levelno);
    engine::Task adadelay();

    // Panel animations.
    void OpenMainMenuPanel_Anim();
    void CloseMainMenuPanel();
    engine::Task OpenMainMenuPanel_Enum();
    void OpenLevelSelection_Anim();
    void CloseLevelSelection();
    engine::Task OpenLevelSelection_Enum();
    void OpenWeaponSelection_Anim();
    void CloseWeaponSelection_Anim();
    engine::Task weaponSelection_Enum();

    void Start_MainMenu();
    void ApplyLevelButtonStates();
    void UpdateCoinsText();
    void ShowSmartBanner(float waitTime);
    void HideSmartBanner();
    engine::Task SmartBanner(float waitTime);
    engine::Task loading1Ad();
    engine::Task loading2Ad();
    void CallMainMenuAd();
    engine::Task MainMenuAd();
    // Calls each menu item's PlayAnim after its own delay.
    void ScheduleMenuItems();

    // Side screens (main_menu_side_screens.cpp).
    void Rate_Pop_Checker();
    void CheckForBuyHint();
    void Settings();
    void Rate();
    void More();
    void PrivacyPolicy();
    void RatePanel_Close();
    void RatePanel_NotNow();
    void _RatePanelRate();
    void OnClick_BuyWeaponButtonFromHint();
    void OpenHand_Anim();
    engine::Task _RatePanelClose();
    // The graphics-quality buttons of the settings panel.
    void LowQ();
    void HighQ();

    static void describe(engine::Describe<MainMenuController>& d);

private:
    void clickSound();
    void toggleFade();
    void showLoadingScreen();
};

}  // namespace game
