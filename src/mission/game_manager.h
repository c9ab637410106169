#pragma once
// The mission's spine: one per mission scene, on the object named "GameManager". It counts
// the counted soldiers' deaths against the scene's total and shows the count, decides when
// the mission is complete or failed (the first ending wins), pays the completion reward,
// freezes play and hands over to the result screens. At scene start it also starts the
// weather and sets up the weapons the player carries.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/data/registry.h"
#include "mission/camera_cut_point.h"
#include "mission/custom_event.h"

namespace engine {
class AudioSource;
class Light;
class Texture2D;
namespace ui {
class Text;
}
}  // namespace engine

namespace platform::fps {
class CameraRig;
class MotionBlur;
class WeaponHolder;
}  // namespace platform::fps

namespace game {

class InputControl;
class PlayerScript;
class SettingsWindow;

// What the mission asks of the result screens at its end. The interface controller is
// reached by its registered name "UIController" and its operations by name; a component
// that implements this on the same object (a training range's own screens) serves too.
class ResultScreens {
public:
    virtual ~ResultScreens() = default;
    virtual void ShowLevelComplete() = 0;
    virtual void ShowLevelFailed() = 0;
};

// The scene's interface controller, as the mission sees it: the object named in the scene
// that carries the "UIController" component. Without one the mission still runs, and at its
// end freezes play and logs that there is no screen to show.
struct UIControllerLink {
    engine::Ref<engine::GameObject> object;

    // The "UIController" component on the object, or nullptr.
    engine::Component* component() const;
    // Calls a parameterless operation of the controller; false (logged) when there is none.
    bool call(const std::string& operation) const;
};

class GameManager : public engine::Behaviour {
public:
    int EnemiesKilled = 0;
    int EnemiesTotal = 0;
    bool levelCompleteWhenEnemiesKilled = true;
    engine::Ref<engine::ui::Text> objectiveCompleted;
    UIControllerLink uicontroller;
    engine::Ref<platform::fps::CameraRig> cameraPrefab;
    engine::Ref<CameraCutPoint> currentCCPoint;  // the camera cut in progress, none between cuts
    bool setFOV = false;
    float currentCameraFOV = 0.f;
    engine::Ref<PlayerScript> player;
    bool useOnlyUnlockedWeapons = true;
    bool useRain = true;
    std::vector<engine::Ref<engine::GameObject>> rainParticles;
    engine::Ref<engine::AudioSource> rainAudioSource;
    engine::Ref<engine::Light> thunderLight;
    engine::Ref<engine::AudioSource> thunderAudioSource;
    std::vector<engine::AudioClipRef> thunderAudios;
    CustomEvent allEnemiesKilledEvent;
    bool ended = false;
    std::shared_ptr<engine::Texture2D> sniperRifleBody_2;
    std::shared_ptr<engine::Texture2D> sniperRifleScope_2;
    // The in-mission settings window. Where the scene leaves these unset, scene start takes
    // them from the HUD's SettingsWindow and the motion blur from the main camera.
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<platform::fps::MotionBlur> motionBlurComp;
    engine::Ref<engine::GameObject> motionBlurToggle;
    bool motionBlur = true;
    std::vector<engine::Ref<engine::GameObject>> viewDistanceButtons;  // markers: 0 near, 1 far
    int viewDistanceQuality = 0;
    std::vector<engine::Ref<engine::GameObject>> screenResButtons;  // markers: 0 low, 1 high
    int screenResQuality = 0;

    // The rate prompt's process-wide counters, kept here for the front end.
    static int RatePopUpCounter;
    static bool DontShowPop;

    void start() override;

    void EnemyKilled();
    void LevelObjectivesCheck();
    void CallLevelComplete(float delay);
    engine::Task LevelComplete(float delay);
    void CallLevelFail(float delay);
    engine::Task LevelFailed(float delay);
    void InitializePlayerWeapons();
    void CheckIfBoughtSniperSkin();
    engine::Task Thunder();

    // Camera cuts (mission/camera_cut_point.h runs them on these fields).
    void CameraCut();
    void CameraCut(engine::Ref<engine::GameObject> target);
    engine::Task CameraCutCoroutine(engine::Ref<engine::GameObject> target);
    void CameraCutEnd();
    // Every frame: the camera cut's zoom toward 65 degrees.
    void update() override;

    // The settings window. The choices live in the fields while it is open and reach the
    // store and the screen only when saved (and at every mission start).
    void ShowSettings();
    void SelectScreenResSetting(int n);
    void SelectViewDistanceSetting(int n);
    void ToggleMotionBlurSetting();
    void ToggleMotionBlurSetting(bool isOn);
    void SaveSettings();
    void DiscardSettings();
    void SaveScreenResSetting();
    void SaveViewDistanceSetting();
    void SaveMotionBlurSetting();
    // The aim-sensitivity slider: the look speed changes at once; saving keeps it.
    void SetSensitivity();

    // Lines of the resolution choices, and the view distances (far clipping and fog end).
    static constexpr int LowResolutionLines = 576;
    static constexpr int HighResolutionLines = 720;
    static constexpr float NearViewDistance = 100.f;
    static constexpr float FarViewDistance = 150.f;
    // The view distance a choice gives in the mission of that build index; 0 for a choice
    // that is neither near nor far. Level 1 is laid out for 150 whatever the choice.
    static float viewDistanceFor(int choice, int buildIndex);

    // "Enemies Killed : 2/5"
    std::string objectiveText() const;

    static void describe(engine::Describe<GameManager>& d);

private:
    // Scene start, step 1: the stored in-level graphics settings.
    void applyStoredSettings();
    void linkSettingsWindow();
    void applyStoredSensitivity();
    void closeSettings();
    void showMarkers(const std::vector<engine::Ref<engine::GameObject>>& markers, int n);
    InputControl* inputControl() const;
    engine::Ref<SettingsWindow> settingsWindow_;
    engine::Ref<engine::GameObject> inGameUI_;
    float sensitivityAtOpen_ = -1.f;  // put back when the window is left without saving
    void updateObjectiveText();
    void startWeather();
    void showThunderLight(bool on);
    platform::fps::WeaponHolder* weaponHolder() const;
    CameraCutContext cutContext();
};

}  // namespace game

namespace engine {
template <>
struct Codec<game::UIControllerLink> {
    static json write(const game::UIControllerLink& l) { return Codec<Ref<GameObject>>::write(l.object); }
    static void read(const json& j, game::UIControllerLink& l, ReadContext& c) {
        Codec<Ref<GameObject>>::read(j, l.object, c);
    }
};
}  // namespace engine
