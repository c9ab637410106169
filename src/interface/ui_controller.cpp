/*
 * Runs a mission's screen from start to result. Per frame, update() handles pause presses and the
 * countdown, while fixedUpdate() copies health and ammunition into the bars. Pausing, settings and
 * the tutorial freeze play through the global time scale, which start() puts back to 1 for a
 * freshly loaded scene. The completion screen stores the unlock and starts the reward animation;
 * LoadNextLevel() then runs the timed sequences that lead to the next scene. Scene indices serve
 * as mission numbers, with 0 for the menu.
 */
#include "interface/ui_controller.h"

#include <cmath>
#include <sstream>

#include "ads/ads_master.h"
#include "ads/metrics_custom_callings.h"
#include "engine/app/url.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "frontend/loading_bar_manager.h"
#include "interface/menu_flags.h"
#include "platform/fps/first_person_player.h"
#include "platform/fps/touch_look.h"
#include "platform/fps/weapon_holder.h"
#include "platform/fps/weapon_item.h"
#include "platform/tween/tween.h"
#include "progress/progress.h"

namespace game {

using engine::GameObject;
namespace SceneManager = engine::SceneManager;

namespace {
constexpr int HandTutorialLevel = 2;
constexpr int LastLevel = 15;
// 20 steps of 50 make the 1000 that the count-up ends on; change them together with the fixed
// "+1000" text in levelCompletePanel().
constexpr int CountUpSteps = 20;
constexpr int CountUpStep = 50;

// The slider's value as a player reads it: one decimal ("2.5", not "2.53333").
std::string numberText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

// Null stands for both an unset reference and an object without an Image, so callers need one
// test.
engine::ui::Image* imageOf(const engine::Ref<GameObject>& o) {
    return o ? o->getComponent<engine::ui::Image>() : nullptr;
}

}  // namespace

// Unset references are skipped, so a scene may leave out panels it does not use.
void UIController::show(const engine::Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

std::string UIController::timerText(float seconds) {
    // A long frame can take the clock below zero, hence the clamp to "00:00". Minutes do not roll
    // over into hours: 3725 s reads "62:05".
    int s = std::max(0, int(std::trunc(seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

void UIController::start() {
    canShowAds = true;
    // Restart() from the pause window leaves the time scale at 0, so the reloaded scene has to set
    // time running again.
    engine::Time::setTimeScale(1.f);
    if (_touchPada && _txtSliderValue) _txtSliderValue->text = numberText(_touchPada->sensitivity);
    if (SceneManager::activeSceneIndex() == HandTutorialLevel &&
        progress::get(progress::keys::showhandonce, 0) == 0)
        startSequence("delay", delay());
    ads::HideAllBanner();
}

// Waits ten seconds, then for a moment without aiming, and freezes play with the tutorial up until
// ok() is called.
engine::Task UIController::delay() {
    co_await engine::wait(10.0);
    // Never in the middle of a shot: the tutorial waits until the player lets go.
    while (playerIsAiming()) co_await engine::next_frame();
    engine::Time::setTimeScale(0.f);
    show(handtutorial, true);
    // Stored as soon as the tutorial is up, so quitting before ok() does not bring it back next
    // time.
    progress::set(progress::keys::showhandonce, 1);
}

void UIController::ok() {
    show(handtutorial, false);
    engine::Time::setTimeScale(1.f);
}

void UIController::update() {
    readPauseAndMenuPresses();
    // The clock holds while the opening objective is being read.
    if (allowTimer && !objectiveOnScreen()) LevelTimer();
    // The limit is 1 and not 0 because the label cuts fractions: at 0.9 s it already reads
    // "00:00". This test also runs while an objective holds the clock, so clockTime must be set
    // before allowTimer; at its default of 0 the mission would fail on the next update.
    if (clockTime < 1.f && SceneManager::activeSceneIndex() != 0 && allowTimer) {
        // Dropping allowTimer keeps the time-out from firing again on the following frames.
        allowTimer = false;
        // Set before the failure sequence starts, since showFailureHint() reads it to choose the
        // tip.
        failedOnTime = true;
        GameObject* gm = GameObject::find("GameManager");
        auto* manager = gm ? engine::Registry::get().findOn(*gm, "GameManager") : nullptr;
        if (!manager) {
            engine::log::error("UIController: the level timer ran out but there is no GameManager");
            return;
        }
        engine::startSequenceByName(*static_cast<engine::Behaviour*>(manager), "LevelFailed",
                                    engine::json::array({0.0}));
    }
}

void UIController::LevelTimer() {
    if (clockTime > 0.f) clockTime -= engine::Time::deltaTime();
    if (!LevelTime) return;
    if (auto* t = LevelTime->getComponent<engine::ui::Text>()) t->text = timerText(clockTime);
}

void UIController::fixedUpdate() {
    if (!fpsPlayer) return;
    // 100 hit points fill the bar; 35 fill it to 0.35.
    if (auto* bar = imageOf(healthBar)) bar->fillAmount = fpsPlayer->hitPoints / 100.f;
    platform::fps::WeaponItem* weapon =
        fpsPlayer->weaponHolder ? fpsPlayer->weaponHolder->currentItem() : nullptr;
    if (!weapon) return;  // between weapons: the HUD keeps the last one's look
    // The button's picture: its target graphic (the icon on the fire button), else its own image.
    engine::ui::Image* shootIcon = Shoot ? dynamic_cast<engine::ui::Image*>(Shoot->tintTarget()) : nullptr;
    // A swing delay other than 0 marks a melee weapon; like bare hands, it has no ammunition to
    // show.
    if (weapon->meleeSwingDelay != 0.f || weapon->unarmed) {
        show(AmmoBar, false);
        if (shootIcon) shootIcon->sprite = knifeUI;
    } else {
        show(AmmoBar, true);
        if (shootIcon) shootIcon->sprite = gunUI;
        // The casts keep the fraction: 7 of 28 rounds give 0.25, where whole-number division would
        // give 0. A clip size of 0 shows an empty bar instead of dividing by zero.
        if (auto* bar = imageOf(AmmoBar))
            bar->fillAmount =
                weapon->clipSize != 0 ? float(weapon->bulletsLeft) / float(weapon->clipSize) : 0.f;
    }
}

void UIController::PauseResumeGame() {
    float scale = engine::Time::timeScale();
    // Comparing floats with == works here because both ends are assigned as exact literals. The
    // banner comes and goes with the pause window.
    if (scale == 1.f) {
        engine::Time::setTimeScale(0.f);
        show(InGameUI, false);
        show(PausePanel, true);
        ads::ShowBigBanner();
    } else if (scale == 0.f) {
        engine::Time::setTimeScale(1.f);
        show(InGameUI, true);
        show(PausePanel, false);
        ads::HideAllBanner();
    }
}

void UIController::SettingsButton() {
    float scale = engine::Time::timeScale();
    if (scale == 1.f) {
        engine::Time::setTimeScale(0.f);
        show(InGameUI, false);
        show(settingsPanel, true);
    } else if (scale == 0.f) {
        engine::Time::setTimeScale(1.f);
        show(InGameUI, true);
        show(settingsPanel, false);
    }
}

void UIController::Restart() {
    ads::HideAllBanner();
    SceneManager::loadScene(SceneManager::activeSceneIndex());
    metrics::logLevelProgression("Restart", metrics::chosenLevel());
}

void UIController::BackToMM() {
    ads::HideAllBanner();
    SceneManager::loadScene(0);
}

void UIController::ChangeTouchPAdSentivity() {
    if (!mainSlider) return;
    float v = mainSlider->value();
    // The pad gets the full value and the label a rounded one: at 2.53 the player reads "2.5".
    if (_touchPada) _touchPada->sensitivity = v;
    if (_txtSliderValue) _txtSliderValue->text = numberText(v);
}

void UIController::AssignSprite() {
    // The draw gives 0 to 3 and stays in r, where OpenURL() reads it. 0 and 1 put one and the same
    // picture on all three banners.
    r = engine::Random::range(0, 4);
    if (r > 1) return;  // 2 and 3 keep the pictures as they are
    if (r >= int(BannerSprites.size())) {
        engine::log::error("UIController: no cross-promotion picture ", r);
        return;
    }
    for (auto* banner : {BannerPause.get(), BannerComplete.get(), BannerFail.get()})
        if (banner) banner->sprite = BannerSprites[r];
}

// Follows the last draw, so the page matches the picture that was set: 0 opens the first game and
// 1 the second. After 2, which keeps the pictures, the first page opens as well.
void UIController::OpenURL() {
    if (r == 0 || r == 2)
        engine::openUrl(firstPromotedGameUrl);
    else if (r == 1)
        engine::openUrl(secondPromotedGameUrl);
}

void UIController::ShowLevelComplete() {
    show(InGameUI, false);
    GameObject* items = LevelCompletePanel ? LevelCompletePanel->child(0) : nullptr;
    // Shrunk to nothing before the panel is activated, so the title, reward and buttons do not
    // flash at full size before levelCompletePanel() scales them up.
    for (int i = 0; i < 3; i++)
        if (GameObject* item = items ? items->child(i) : nullptr)
            item->transform().setLocalScale(glm::vec3(0.f));
    show(LevelCompletePanel, true);
    startSequence("levelCompletePanel", levelCompletePanel());

    // The unlock is stored before any ad can take over the screen.
    int unlocked = progress::get(progress::keys::LevelsUnlocked, progress::LevelsUnlockedAtCompletion);
    int level = SceneManager::activeSceneIndex();
    // The stored value can only rise: finishing mission 3 with 3 unlocked stores 4, replaying
    // mission 2 with 5 unlocked changes nothing, and mission 15 has no successor to unlock.
    if (unlocked <= level && level <= LastLevel - 1) progress::set(progress::keys::LevelsUnlocked, level + 1);

    // The flag allows one full-screen ad per loaded scene and is shared with ShowLevelFailed();
    // the banner below comes up regardless.
    if (canShowAds) {
        ads::ShowInterstitia();
        canShowAds = false;
    }
    ads::ShowBigBanner();
    metrics::logLevelProgression("Completed", metrics::chosenLevel());
}

engine::Task UIController::levelCompletePanel() {
    // The title and the reward pop in at once, so the count-up is seen from its first step;
    // the buttons follow when it has finished.
    GameObject* shownItems = LevelCompletePanel ? LevelCompletePanel->child(0) : nullptr;
    for (int i = 0; i < 2; i++)
        if (GameObject* item = shownItems ? shownItems->child(i) : nullptr)
            platform::tween::scale(*item, glm::vec3(1.f), 0.35f)
                .setEase(platform::tween::Ease::OutBack)
                .setIgnoreTimeScale();
    // With coin starting at 0, the label runs "+50", "+100" and on to "+1000" in about a second.
    // Only the label changes; no coins are credited here.
    for (int i = 0; i < CountUpSteps; i++) {
        coin += CountUpStep;
        if (CoinText) CoinText->text = "+" + std::to_string(coin);
        co_await engine::wait_realtime(0.05);
    }
    if (CoinText) CoinText->text = "+1000";
    co_await engine::wait_realtime(0.2);
    if (GameObject* buttons = shownItems ? shownItems->child(2) : nullptr)
        platform::tween::scale(*buttons, glm::vec3(1.f), 0.5f)
            .setEase(platform::tween::Ease::OutBack)
            .setIgnoreTimeScale();
}

void UIController::ShowLevelFailed() {
    showFailureHint();
    show(InGameUI, false);
    show(LevelFailedPanel, true);
    if (canShowAds) {
        ads::ShowInterstitia();
        ads::ShowBigBanner();
        canShowAds = false;
    }
    metrics::logLevelProgression("Failed", metrics::chosenLevel());
}

void UIController::LoadNextLevel() {
    ads::HideAllBanner();
    if (SceneManager::activeSceneIndex() == LastLevel)
        startSequence("GameFinishLoading", GameFinishLoading());
    else
        startSequence("Loading", Loading());
}

void UIController::showLoadingOverlay() {
    if (!loading) return;
    loading->setActive(true);
    if (auto* bar = loading->getComponent<LoadingBarManager>())
        bar->StartFakeLoad();
    else
        engine::log::error("UIController: the loading overlay ", loading->path(),
                           " has no LoadingBarManager");
}

// The overlay stays up about two seconds before the load is requested, and halfway through
// loading1Ad() takes the banner down.
engine::Task UIController::Loading() {
    showLoadingOverlay();
    co_await engine::wait_realtime(1.0);
    startSequence("loading1Ad", loading1Ad());
    co_await engine::wait_realtime(1.0);
    // Set before either load below, so that the fallback to scene 0 finds it and the menu opens on
    // level selection.
    menu::DirectLS = true;
    int next = SceneManager::activeSceneIndex() + 1;
    SceneManager::loadScene(next);
    if (!SceneManager::loadPending()) {
        // The loader has logged why; the player goes back to the menu's level selection
        // instead of waiting under the loading overlay for a scene that never comes.
        engine::log::error("UIController: mission ", next, " cannot be loaded; back to the level selection");
        SceneManager::loadScene(0);
    }
    metrics::logLevelProgression("Next", metrics::chosenLevel());
}

engine::Task UIController::loading1Ad() {
    co_await engine::next_frame();
    ads::HideAllBanner();
}

engine::Task UIController::GameFinishLoading() {
    showLoadingOverlay();
    // Marks the menu's splash as not yet played for the return to scene 0.
    menu::isSecondLoad = false;
    co_await engine::wait_realtime(1.0);
    SceneManager::loadSceneAsync(0);
}

ENGINE_REGISTER(UIController)
void UIController::describe(engine::Describe<UIController>& d) {
    // Registered methods can be reached by name, the way update() starts LevelFailed on the
    // manager, so changing a string here breaks such callers.
    d.field("handtutorial", &UIController::handtutorial)
        .field("_touchPada", &UIController::_touchPada)
        .field("mainSlider", &UIController::mainSlider)
        .field("_txtSliderValue", &UIController::_txtSliderValue)
        .field("BannerSprites", &UIController::BannerSprites)
        .field("BannerPause", &UIController::BannerPause)
        .field("BannerComplete", &UIController::BannerComplete)
        .field("BannerFail", &UIController::BannerFail)
        .field("r", &UIController::r)
        .field("fpsPlayer", &UIController::fpsPlayer)
        .field("PausePanel", &UIController::PausePanel)
        .field("LevelCompletePanel", &UIController::LevelCompletePanel)
        .field("LevelFailedPanel", &UIController::LevelFailedPanel)
        .field("InGameUI", &UIController::InGameUI)
        .field("loading", &UIController::loading)
        .field("settingsPanel", &UIController::settingsPanel)
        .field("cameraCutObjectivePanel", &UIController::cameraCutObjectivePanel)
        .field("cameraCutObjectivePanelText", &UIController::cameraCutObjectivePanelText)
        .field("aimSensitivity", &UIController::aimSensitivity)
        .field("AmmoBar", &UIController::AmmoBar)
        .field("healthBar", &UIController::healthBar)
        .field("knifeUI", &UIController::knifeUI)
        .field("gunUI", &UIController::gunUI)
        .field("Shoot", &UIController::Shoot)
        .field("clockTime", &UIController::clockTime)
        .field("allowTimer", &UIController::allowTimer)
        .field("LevelTime", &UIController::LevelTime)
        .field("canShowAds", &UIController::canShowAds)
        .field("coin", &UIController::coin)
        .field("CoinText", &UIController::CoinText)
        .field("firstPromotedGameUrl", &UIController::firstPromotedGameUrl)
        .field("secondPromotedGameUrl", &UIController::secondPromotedGameUrl)
        .field("failedHint", &UIController::failedHint)
        .field("killedHint", &UIController::killedHint)
        .field("timeUpHint", &UIController::timeUpHint)
        .field("failedOnTime", &UIController::failedOnTime)
        .method("delay", &UIController::delay)
        .method("ok", &UIController::ok)
        .method("PauseResumeGame", &UIController::PauseResumeGame)
        .method("SettingsButton", &UIController::SettingsButton)
        .method("Restart", &UIController::Restart)
        .method("BackToMM", &UIController::BackToMM)
        .method("ChangeTouchPAdSentivity", &UIController::ChangeTouchPAdSentivity)
        .method("AssignSprite", &UIController::AssignSprite)
        .method("OpenURL", &UIController::OpenURL)
        .method("ShowLevelComplete", &UIController::ShowLevelComplete)
        .method("ShowLevelFailed", &UIController::ShowLevelFailed)
        .method("LoadNextLevel", &UIController::LoadNextLevel)
        .method("levelCompletePanel", &UIController::levelCompletePanel)
        .method("Loading", &UIController::Loading)
        .method("loading1Ad", &UIController::loading1Ad)
        .method("GameFinishLoading", &UIController::GameFinishLoading);
}

}  // namespace game
