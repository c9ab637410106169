/*
 * At start the controller applies the stored settings, shows the kill count, sets the weather and
 * prepares the player's weapons and rifle skin. After that it is driven by calls from the scene:
 * kills lead through the objective check to a delayed level end, and the settings controls change
 * fields that take effect on saving, except the look speed, which changes at once. Level
 * completion and failure share the ended flag, so the first to begin shuts out the other. Camera
 * cuts are passed to the helpers in camera_cut_point, which work on this object's fields.
 */
#include "mission/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/quality_manager.h"
#include "mission/player_script.h"
#include "mission/settings_window.h"
#include "platform/fps/camera_rig.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/night_vision_filter.h"
#include "platform/fps/weapon_holder.h"
#include "progress/progress.h"
#include "weapons/input_control.h"

namespace game {

using engine::GameObject;

int GameManager::RatePopUpCounter = 0;
bool GameManager::DontShowPop = false;

// The weapon-list entry whose rifle the store sells a second skin for.
constexpr int SkinnedRifleEntry = 7;
constexpr int CompletionReward = 1000;

// Found by its registered name rather than by type, so this link needs no more than the component
// base class.
engine::Component* UIControllerLink::component() const {
    if (!object) return nullptr;
    return engine::Registry::get().findOn(*object, "UIController");
}

// Tries the UIController through the registry first and ResultScreens on the same object second.
// True means that one of them took the operation; a UIController that throws gives false and does
// not fall through to ResultScreens.
bool UIControllerLink::call(const std::string& operation) const {
    if (engine::Component* ui = component()) {
        engine::ReadContext ctx = engine::liveContext("GameManager");
        try {
            engine::Registry::get().call(*ui, operation, engine::json::array(), ctx);
        } catch (const engine::DataError& e) {
            engine::log::error("GameManager: ", e.what());
            return false;
        }
        return true;
    }
    if (auto* screens = object ? object->getComponent<ResultScreens>() : nullptr) {
        // Any name other than ShowLevelComplete brings up the failure screen here, so a third
        // operation would need its own branch.
        if (operation == "ShowLevelComplete")
            screens->ShowLevelComplete();
        else
            screens->ShowLevelFailed();
        return true;
    }
    engine::log::error("GameManager: no UIController for ", operation, "; play stays frozen");
    return false;
}

void GameManager::start() {
    applyStoredSettings();
    updateObjectiveText();
    startWeather();
    InitializePlayerWeapons();
    CheckIfBoughtSniperSkin();
}

// The window is linked first because the sensitivity step at the end needs its slider. Stored
// choices win over the defaults, which are picked from the changed-once flag and the device's
// memory.
void GameManager::applyStoredSettings() {
    linkSettingsWindow();
    namespace keys = progress::keys;
    int changedOnce = progress::get(keys::SettingsChangedOnce);
    if (changedOnce == 0 || changedOnce == 1) {
        progress::SettingsDefaults d =
            progress::settingsDefaults(changedOnce == 1, engine::Device::memoryMb());
        screenResQuality = progress::get(keys::ScreenRes, d.screenRes);
        viewDistanceQuality = progress::get(keys::ViewDistance, d.viewDistance);
        motionBlur =
            progress::parseFlag(progress::get(keys::MotionBlur, d.motionBlur), d.motionBlur == "True");
    }
    // Any other stored flag is none the game wrote: the scene's own choices stand.
    SaveScreenResSetting();
    // The save methods are also what puts a setting into effect, so they are used at start as
    // well. They write the values back, which means a first run stores its defaults; the
    // changed-once flag is left for SaveSettings() to set.
    SaveViewDistanceSetting();
    SaveMotionBlurSetting();
    applyStoredSensitivity();
}

// Looks under the UI object first and then through the scene. References the scene has already
// bound are kept and the window fills in the empty ones, except inGameUI_, which is taken from the
// window whenever one is found.
void GameManager::linkSettingsWindow() {
    SettingsWindow* window = nullptr;
    if (uicontroller.object) window = uicontroller.object->getComponentInChildren<SettingsWindow>(true);
    if (!window) window = engine::findObjectOfType<SettingsWindow>(true);
    settingsWindow_ = window;
    if (window) {
        if (!settingsPanel) settingsPanel = &window->gameObject();
        if (!motionBlurToggle) motionBlurToggle = window->motionBlurToggle;
        if (viewDistanceButtons.empty()) viewDistanceButtons = window->viewDistanceButtons;
        if (screenResButtons.empty()) screenResButtons = window->screenResButtons;
        inGameUI_ = window->inGameUI;
    }
    if (!motionBlurComp)
        if (engine::Camera* camera = engine::Camera::main())
            motionBlurComp = camera->gameObject().getComponent<platform::fps::MotionBlur>();
}

// The player's own input component is preferred; the scene-wide search covers a missing player or
// one without the component.
InputControl* GameManager::inputControl() const {
    if (player)
        if (auto* input = player->gameObject().getComponent<InputControl>()) return input;
    return engine::findObjectOfType<InputControl>();
}

void GameManager::applyStoredSensitivity() {
    InputControl* input = inputControl();
    engine::ui::Slider* slider = settingsWindow_ ? settingsWindow_->aimSensitivity.get() : nullptr;
    // The starting value is the input's current speed, else the slider's position, else 1. A
    // stored value replaces it and is kept in hundredths, so 150 becomes 1.5. Asking has() first
    // keeps a missing key from being read as a speed.
    float value = input ? input->sensitivityX : slider ? slider->value() : 1.f;
    if (progress::has(progress::keys::AimSensitivity))
        value = progress::get(progress::keys::AimSensitivity) / 100.f;
    if (slider) {
        // Set without notifying, so the slider's listeners do not run for a change the player did
        // not make.
        slider->setValueWithoutNotify(value);
        value = slider->value();  // within the slider's range
    }
    if (input) input->sensitivityX = input->sensitivityY = value;
    if (settingsWindow_) settingsWindow_->showSensitivity(value);
}

void GameManager::ShowSettings() {
    engine::Time::setTimeScale(0.f);
    // Passing the current values back through the selectors changes no setting; it makes the
    // markers and the toggle match before the panel appears.
    SelectScreenResSetting(screenResQuality);
    SelectViewDistanceSetting(viewDistanceQuality);
    ToggleMotionBlurSetting(motionBlur);
    InputControl* input = inputControl();
    // The look speed follows the slider live, so the value at opening is kept for
    // DiscardSettings(). -1 stands for no input component, and then there is nothing to put back.
    sensitivityAtOpen_ = input ? input->sensitivityX : -1.f;
    if (inGameUI_) inGameUI_->setActive(false);
    if (settingsPanel) settingsPanel->setActive(true);
}

// Everything is switched off before one marker is lit, so at most one shows. An index outside the
// list, such as 5 with two markers, leaves all of them dark.
void GameManager::showMarkers(const std::vector<engine::Ref<GameObject>>& markers, int n) {
    for (auto& m : markers)
        if (m) m->setActive(false);
    if (n >= 0 && n < int(markers.size()) && markers[size_t(n)]) markers[size_t(n)]->setActive(true);
}

// Only records the choice and lights its marker. The resolution itself changes in
// SaveScreenResSetting(), which is why leaving without saving has no resolution to undo.
void GameManager::SelectScreenResSetting(int n) {
    screenResQuality = n;
    showMarkers(screenResButtons, n);
}

void GameManager::SelectViewDistanceSetting(int n) {
    viewDistanceQuality = n;
    showMarkers(viewDistanceButtons, n);
}

void GameManager::ToggleMotionBlurSetting() {
    ToggleMotionBlurSetting(!motionBlur);
}

// The blur component is left alone until SaveMotionBlurSetting(); up to then only the field and
// the toggle's mark change.
void GameManager::ToggleMotionBlurSetting(bool isOn) {
    motionBlur = isOn;
    if (motionBlurToggle) motionBlurToggle->setActive(isOn);
}

// Shared by saving and discarding. The time scale becomes 1 whatever it was when the window
// opened.
void GameManager::closeSettings() {
    engine::Time::setTimeScale(1.f);
    if (settingsPanel) settingsPanel->setActive(false);
    if (inGameUI_) inGameUI_->setActive(true);
}

void GameManager::SaveSettings() {
    SaveScreenResSetting();
    SaveViewDistanceSetting();
    SaveMotionBlurSetting();
    // Stored in hundredths as a whole number, the form applyStoredSensitivity() divides by 100.
    // Rounding matters because a product such as 114.99999 would be cut to 114 by a plain
    // conversion; lround gives 115.
    if (InputControl* input = inputControl())
        progress::set(progress::keys::AimSensitivity, int(std::lround(input->sensitivityX * 100.f)));
    progress::set(progress::keys::SettingsChangedOnce, 1);
    closeSettings();
}

// Rereading the stored choices is enough for these three fields, since selecting never applied
// them. The high settings stand in for a missing key, though start() has normally written all
// three.
void GameManager::DiscardSettings() {
    namespace keys = progress::keys;
    const progress::SettingsDefaults& d = progress::HighSettings;
    screenResQuality = progress::get(keys::ScreenRes, d.screenRes);
    viewDistanceQuality = progress::get(keys::ViewDistance, d.viewDistance);
    motionBlur = progress::parseFlag(progress::get(keys::MotionBlur, d.motionBlur), true);
    // The look speed changed as the slider moved; leaving without saving puts it back.
    if (sensitivityAtOpen_ >= 0.f) {
        if (InputControl* input = inputControl())
            input->sensitivityX = input->sensitivityY = sensitivityAtOpen_;
        if (settingsWindow_ && settingsWindow_->aimSensitivity)
            settingsWindow_->aimSensitivity->setValueWithoutNotify(sensitivityAtOpen_);
        if (settingsWindow_) settingsWindow_->showSensitivity(sensitivityAtOpen_);
    }
    closeSettings();
}

// Just 0 and 1 select a resolution. Another value leaves the screen as it is but is still stored.
void GameManager::SaveScreenResSetting() {
    if (screenResQuality == 1)
        SetScreenResolution(HighResolutionLines);
    else if (screenResQuality == 0)
        SetScreenResolution(LowResolutionLines);
    progress::set(progress::keys::ScreenRes, screenResQuality);
}

// Scene index 1 gets the far distance whatever the player chose: (0, 1) gives far, while (0, 2)
// gives near. An unknown choice elsewhere returns 0, which the caller takes as leave the view
// alone.
float GameManager::viewDistanceFor(int choice, int buildIndex) {
    if (buildIndex == 1) return FarViewDistance;
    if (choice == 1) return FarViewDistance;
    if (choice == 0) return NearViewDistance;
    return 0.f;
}

void GameManager::SaveViewDistanceSetting() {
    float distance = viewDistanceFor(viewDistanceQuality, engine::SceneManager::activeSceneIndex());
    if (distance > 0.f) {
        // The fog end moves with the far plane, so that linear fog is full where geometry is
        // clipped; changing one without the other would show the cut edge or waste the distance.
        if (engine::Camera* camera = engine::Camera::main()) camera->farClipPlane = distance;
        if (engine::RenderSettings* scene = engine::RenderSettings::current())
            scene->fogEndDistance = distance;
    }
    // The choice is stored, not the distance, so the override for scene 1 does not alter what the
    // player picked for other scenes.
    progress::set(progress::keys::ViewDistance, viewDistanceQuality);
}

void GameManager::SaveMotionBlurSetting() {
    if (motionBlurComp) motionBlurComp->setEnabled(motionBlur);
    progress::set(progress::keys::MotionBlur, progress::flagText(motionBlur));
}

// Applies the slider's position to both axes at once. Nothing is stored here: SaveSettings() keeps
// the speed and DiscardSettings() takes it back.
void GameManager::SetSensitivity() {
    engine::ui::Slider* slider = settingsWindow_ ? settingsWindow_->aimSensitivity.get() : nullptr;
    if (!slider) {
        engine::log::error("GameManager: no aim-sensitivity slider; the look speed is left as it is");
        return;
    }
    InputControl* input = inputControl();
    if (!input) return;
    input->sensitivityX = input->sensitivityY = slider->value();
}

// With 3 of 10 killed this reads "Enemies Killed : 3/10".
std::string GameManager::objectiveText() const {
    return "Enemies Killed : " + std::to_string(EnemiesKilled) + "/" + std::to_string(EnemiesTotal);
}

void GameManager::updateObjectiveText() {
    if (!objectiveCompleted) {
        engine::log::error("GameManager: no objective text to show ", objectiveText());
        return;
    }
    objectiveCompleted->text = objectiveText();
}

// Switches whole objects, not just their components. The light starts off even in rain, because
// Thunder() turns it on for each flash.
void GameManager::startWeather() {
    auto show = [](engine::Component* c, bool on) {
        if (c) c->gameObject().setActive(on);
    };
    for (auto& p : rainParticles)
        if (p) p->setActive(useRain);
    show(rainAudioSource.get(), useRain);
    show(thunderAudioSource.get(), useRain);
    show(thunderLight.get(), false);
    if (useRain) {
        // Started and stopped under one name, which Thunder() reuses when it restarts itself, so
        // stopSequence("Thunder") can find whichever strike is pending.
        startSequence("Thunder", Thunder());
    } else {
        stopSequence("Thunder");
    }
}

void GameManager::showThunderLight(bool on) {
    if (thunderLight) thunderLight->gameObject().setActive(on);
}

engine::Task GameManager::Thunder() {
    co_await engine::wait(engine::Random::range(6.f, 15.f));
    if (!thunderAudios.empty()) {
        // The index depends on the integer range() leaving out its upper bound: with 3 clips it
        // must give 0, 1 or 2. An empty slot in the list passes silently and the flash still
        // follows.
        int i = engine::Random::range(0, int(thunderAudios.size()));
        if (thunderAudioSource && thunderAudios[i]) thunderAudioSource->playOneShot(thunderAudios[i]);
    } else {
        // A rainy scene without thunder clips still flashes; it just stays silent.
        engine::log::error("GameManager: useRain is set but thunderAudios is empty");
    }
    // Two flashes of 0.1 s with 0.1 s of dark between them, ending with the light off.
    showThunderLight(true);
    co_await engine::wait(0.1);
    showThunderLight(false);
    co_await engine::wait(0.1);
    showThunderLight(true);
    co_await engine::wait(0.1);
    showThunderLight(false);
    // Each strike queues the next as a new sequence instead of looping, so every one draws its own
    // delay of 6 to 15 seconds and its own clip.
    startSequence("Thunder", Thunder());
}

// The count goes up before the text and the check, since both read it. With EnemiesTotal at 0 the
// first kill already makes 1, so the equality test does not end such a level through this path.
void GameManager::EnemyKilled() {
    EnemiesKilled++;
    updateObjectiveText();
    LevelObjectivesCheck();
}

void GameManager::LevelObjectivesCheck() {
    // Equality on purpose: kills past the total only update the text.
    if (EnemiesKilled != EnemiesTotal) return;
    // Listeners run before the level end is started, and they run even when the level is not set
    // to complete on kills.
    allEnemiesKilledEvent.invoke();
    if (levelCompleteWhenEnemiesKilled) CallLevelComplete(4.f);
}

void GameManager::CallLevelComplete(float delay) {
    startSequence("LevelComplete", LevelComplete(delay));
}

void GameManager::CallLevelFail(float delay) {
    startSequence("LevelFailed", LevelFailed(delay));
}

// The flag is raised before the wait, not after it, so a failure reported during the delay is
// dropped and the reward is paid once. Time is frozen before the result screen is asked for.
engine::Task GameManager::LevelComplete(float delay) {
    if (ended) co_return;
    ended = true;
    // Paid before the wait: a game closed during it keeps the coins.
    progress::addCoins(CompletionReward);
    co_await engine::wait(delay);
    engine::Time::setTimeScale(0.f);
    uicontroller.call("ShowLevelComplete");
}

// Follows the same steps as LevelComplete() and obeys the same flag, without a reward: if the
// player fails first, a later completion pays nothing.
engine::Task GameManager::LevelFailed(float delay) {
    if (ended) co_return;
    ended = true;
    co_await engine::wait(delay);
    engine::Time::setTimeScale(0.f);
    uicontroller.call("ShowLevelFailed");
}

// The holder named by the player's fpsPlayer comes first; the search through the player's children
// is for players without that link. Null means no player or no holder, and callers must check for
// it.
platform::fps::WeaponHolder* GameManager::weaponHolder() const {
    if (!player) return nullptr;
    if (player->fpsPlayer && player->fpsPlayer->weaponHolder) return player->fpsPlayer->weaponHolder.get();
    return player->gameObject().getComponentInChildren<platform::fps::WeaponHolder>(true);
}

void GameManager::InitializePlayerWeapons() {
    platform::fps::WeaponHolder* holder = weaponHolder();
    if (!holder) {
        engine::log::error("GameManager: the player has no weapon holder; weapons left as they are");
        return;
    }
    // Entries 1 and 2 are marked as owned before entry 2 is selected, with entry 1 as the backup.
    // When the flag is off, the holder keeps the setup it already has.
    if (useOnlyUnlockedWeapons) {
        holder->setHasWeapon(1, true);
        holder->setHasWeapon(2, true);
        holder->firstWeapon = 2;
        holder->maxWeapons = 8;
        holder->backupWeapon = 1;
        holder->selectWeapon(2, false, false);
    }
    // Rifle 7 is sold in the store: it reaches the player through the store's hand-over
    // (AssignWeaponsFromStore) once bought, like every other rifle, rather than for free.
}

namespace {
// Entry 7's model: the body mesh sits at child 1 and then four times child 0, the scope at
// child 2 of the body. Our own rifle models are flatter and name their parts, so those are
// found by name ("Body", "Scope") instead.
GameObject* descend(GameObject* from, std::initializer_list<size_t> path) {
    // Null is tested before each step, so a path that breaks off partway gives null instead of
    // following a missing child.
    for (size_t i : path) {
        if (!from) return nullptr;
        from = from->child(i);
    }
    return from;
}

// Direct children are compared before any of them is searched deeper, so a match at this level
// wins over one further down. The root's own name is not tested; null means no match in the whole
// tree.
GameObject* findNamed(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (auto& c : root->children())
        if (c->name() == name) return c.get();
    for (auto& c : root->children())
        if (GameObject* g = findNamed(c.get(), name)) return g;
    return nullptr;
}

// Returns false, with the present texture kept, if the renderer, its material or the new texture
// is missing. The word in what serves only the log message.
bool setMainTexture(GameObject* part, const std::shared_ptr<engine::Texture2D>& texture, const char* what) {
    auto* renderer = part ? part->getComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer || !renderer->material()) {
        engine::log::error("GameManager: the rifle's ", what, " has no mesh renderer; skin left");
        return false;
    }
    if (!texture) {
        engine::log::error("GameManager: no ", what, " texture for the rifle's second skin");
        return false;
    }
    renderer->material()->setMainTexture(texture);
    return true;
}
}  // namespace

// The purchase counts only when the stored value is exactly 1. The rifle is looked up first, so a
// missing entry 7 is logged even for a player who has not bought the skin.
void GameManager::CheckIfBoughtSniperSkin() {
    int bought = progress::get(progress::playerWeapon(SkinnedRifleEntry));
    platform::fps::WeaponHolder* holder = weaponHolder();
    GameObject* rifle = holder ? holder->weaponObject(SkinnedRifleEntry) : nullptr;
    if (!rifle) {
        engine::log::error("GameManager: the player has no weapon-list entry ", SkinnedRifleEntry,
                           "; rifle skin left as it is");
        return;
    }
    engine::log::info("Weapon Name ", rifle->name());
    if (bought != 1) {
        engine::log::info("Not yet bought, leave skin ");
        return;
    }
    engine::log::info("Has bought, change skin now");
    GameObject* body = descend(rifle, {1, 0, 0, 0, 0});
    GameObject* scope = body ? body->child(2) : nullptr;
    // If either part is missing, both are searched by name, so body and scope are taken from the
    // same kind of model layout instead of one from each.
    if (!body || !scope) {
        body = findNamed(rifle, "Body");
        scope = findNamed(rifle, "Scope");
    }
    // The parts are independent: a failure on the body is logged and the scope is still changed.
    setMainTexture(body, sniperRifleBody_2, "body");
    setMainTexture(scope, sniperRifleScope_2, "scope");
}

// The values follow the declaration order of CameraCutContext. The first three bind to this
// object's own members, so the helpers' writes land here; the camera and UI references are handed
// over as they stand at the time of the call.
CameraCutContext GameManager::cutContext() {
    return {currentCCPoint, setFOV, currentCameraFOV, cameraPrefab, uicontroller.object};
}

// The form a cut point calls, after it has stored itself in currentCCPoint. Without a point the
// target is null.
void GameManager::CameraCut() {
    CameraCut(currentCCPoint ? currentCCPoint->target : nullptr);
}

void GameManager::CameraCut(engine::Ref<GameObject> target) {
    startSequence("CameraCutCoroutine", CameraCutCoroutine(target));
}

// Not a coroutine itself: it hands on the task from cameraCutSequence(), which has copied the
// temporary context into its own frame.
engine::Task GameManager::CameraCutCoroutine(engine::Ref<GameObject> target) {
    return cameraCutSequence(cutContext(), target);
}

void GameManager::CameraCutEnd() {
    cameraCutEnd(cutContext());
}

// Runs every frame, but the zoom returns at once unless a cut has raised setFOV.
void GameManager::update() {
    cameraCutZoom(cutContext());
}

// The quoted names are what the registry looks up at run time, so renaming "currentCCPoint" or
// "CameraCut" here would break the cut point without a compile error. The casts choose between
// overloads registered under one name, and atLeast(0) belongs to EnemiesTotal, the field just
// before it.
ENGINE_REGISTER(GameManager)
void GameManager::describe(engine::Describe<GameManager>& d) {
    d.field("EnemiesKilled", &GameManager::EnemiesKilled)
        .field("EnemiesTotal", &GameManager::EnemiesTotal)
        .atLeast(0)
        .field("levelCompleteWhenEnemiesKilled", &GameManager::levelCompleteWhenEnemiesKilled)
        .field("objectiveCompleted", &GameManager::objectiveCompleted)
        .field("uicontroller", &GameManager::uicontroller)
        .field("cameraPrefab", &GameManager::cameraPrefab)
        .field("currentCCPoint", &GameManager::currentCCPoint)
        .field("setFOV", &GameManager::setFOV)
        .field("currentCameraFOV", &GameManager::currentCameraFOV)
        .field("player", &GameManager::player)
        .field("useOnlyUnlockedWeapons", &GameManager::useOnlyUnlockedWeapons)
        .field("useRain", &GameManager::useRain)
        .field("rainParticles", &GameManager::rainParticles)
        .field("rainAudioSource", &GameManager::rainAudioSource)
        .field("thunderLight", &GameManager::thunderLight)
        .field("thunderAudioSource", &GameManager::thunderAudioSource)
        .field("thunderAudios", &GameManager::thunderAudios)
        .field("allEnemiesKilledEvent", &GameManager::allEnemiesKilledEvent)
        .field("ended", &GameManager::ended)
        .field("sniperRifleBody_2", &GameManager::sniperRifleBody_2)
        .field("sniperRifleScope_2", &GameManager::sniperRifleScope_2)
        .field("settingsPanel", &GameManager::settingsPanel)
        .field("motionBlurComp", &GameManager::motionBlurComp)
        .field("motionBlurToggle", &GameManager::motionBlurToggle)
        .field("motionBlur", &GameManager::motionBlur)
        .field("viewDistanceButtons", &GameManager::viewDistanceButtons)
        .field("viewDistanceQuality", &GameManager::viewDistanceQuality)
        .field("screenResButtons", &GameManager::screenResButtons)
        .field("screenResQuality", &GameManager::screenResQuality)
        .method("EnemyKilled", &GameManager::EnemyKilled)
        .method("LevelObjectivesCheck", &GameManager::LevelObjectivesCheck)
        .method("CallLevelComplete", &GameManager::CallLevelComplete)
        .method("LevelComplete", &GameManager::LevelComplete)
        .method("CallLevelFail", &GameManager::CallLevelFail)
        .method("LevelFailed", &GameManager::LevelFailed)
        .method("InitializePlayerWeapons", &GameManager::InitializePlayerWeapons)
        .method("CheckIfBoughtSniperSkin", &GameManager::CheckIfBoughtSniperSkin)
        .method("Thunder", &GameManager::Thunder)
        .method("CameraCut", static_cast<void (GameManager::*)()>(&GameManager::CameraCut))
        .method("CameraCut",
                static_cast<void (GameManager::*)(engine::Ref<GameObject>)>(&GameManager::CameraCut))
        .method("CameraCutCoroutine", &GameManager::CameraCutCoroutine)
        .method("CameraCutEnd", &GameManager::CameraCutEnd)
        .method("ShowSettings", &GameManager::ShowSettings)
        .method("SelectScreenResSetting", &GameManager::SelectScreenResSetting)
        .method("SelectViewDistanceSetting", &GameManager::SelectViewDistanceSetting)
        .method("ToggleMotionBlurSetting",
                static_cast<void (GameManager::*)()>(&GameManager::ToggleMotionBlurSetting))
        .method("ToggleMotionBlurSetting",
                static_cast<void (GameManager::*)(bool)>(&GameManager::ToggleMotionBlurSetting))
        .method("SaveSettings", &GameManager::SaveSettings)
        .method("DiscardSettings", &GameManager::DiscardSettings)
        .method("SaveScreenResSetting", &GameManager::SaveScreenResSetting)
        .method("SaveViewDistanceSetting", &GameManager::SaveViewDistanceSetting)
        .method("SaveMotionBlurSetting", &GameManager::SaveMotionBlurSetting)
        .method("SetSensitivity", &GameManager::SetSensitivity)
        .method("objectiveText", &GameManager::objectiveText);
}

}  // namespace game
