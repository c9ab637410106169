/*
 * Moves the player between main menu, level selection and weapon store, and from there into a
 * mission. Panel buttons start sequences that toggle the fade, swap panels behind it and toggle it
 * back; each complete path makes an even number of toggles, and an odd one would leave the fade in
 * the wrong state. A panel opens in a fixed order: its items are scaled to zero, the panel is
 * activated, then a sequence pops the items in. LoadLevel stores the chosen mission in
 * currentLevel, where StartLevel picks it up after the store.
 */
#include "frontend/main_menu_controller.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "ads/ads_master.h"
#include "ads/metrics_custom_callings.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/loading_bar_manager.h"
#include "frontend/menu_sprites.h"
#include "frontend/quality_manager.h"
#include "interface/play_easy_ui_tween.h"
#include "interface/play_ui_anim.h"
#include "mission/game_manager.h"
#include "mission/level_container.h"
#include "platform/tween/tween.h"
#include "progress/progress.h"

namespace game {

using engine::GameObject;
namespace tween = platform::tween;

// Set by each onEnable, so the controller enabled last is the one other classes reach.
engine::Ref<MainMenuController> MainMenuController::MMC;

namespace {
constexpr int kDeveloperCoins = 1000;
constexpr int kMenuLines = 720;

void show(const engine::Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

void scaleToZero(const engine::Ref<GameObject>& o) {
    if (!o) return;
    // A pop-in still running would go on writing the scale and bring the object back, so it is
    // cancelled before the zero is set.
    tween::cancel(*o);
    o->transform().setLocalScale(glm::vec3(0.f));
}

// Grows the object from whatever scale it has now; the effect depends on scaleToZero having run
// earlier.
void popIn(const engine::Ref<GameObject>& o, float seconds, tween::Ease ease) {
    if (o) tween::scale(*o, glm::vec3(1.f), seconds).setEase(ease);
}

// The first component of a registered type in the loaded scenes (the persistent ones too).
engine::Component* findByTypeName(std::string_view typeName) {
    auto& registry = engine::Registry::get();
    for (engine::Scene* s : engine::World::get().loadedScenes())
        for (auto& root : s->roots()) {
            // Depth-first walk with an explicit stack. Children are pushed in reverse so the first
            // child is popped first: for children A and B, B goes on before A, and A's whole
            // subtree is searched before B. Inactive objects are searched too.
            std::vector<GameObject*> stack{root.get()};
            while (!stack.empty()) {
                GameObject* go = stack.back();
                stack.pop_back();
                if (auto* c = registry.findOn(*go, typeName)) return c;
                for (auto it = go->children().rbegin(); it != go->children().rend(); ++it)
                    stack.push_back(it->get());
            }
        }
    return nullptr;
}

// Calls an operation of another part of the menu by name, so the front end does not depend
// on parts that may not be in the scene (the exit dialog, the quality manager).
bool callByName(std::string_view typeName, std::string_view method, const engine::json& args) {
    engine::Component* c = findByTypeName(typeName);
    if (!c) return false;
    engine::ReadContext ctx = engine::liveContext("MainMenuController");
    // A DataError is logged and turned into false, the same result as a missing component, so a
    // caller cannot tell the two apart.
    try {
        engine::Registry::get().call(*c, method, args, ctx);
    } catch (const engine::DataError& e) {
        engine::log::error("MainMenuController: ", e.what());
        return false;
    }
    return true;
}
}  // namespace

void MainMenuController::awake() {
    makeMenuSprites();
}

void MainMenuController::onEnable() {
    // A mission left from its pause screen arrives here frozen.
    engine::Time::setTimeScale(1.f);
    MMC = this;
}

void MainMenuController::update() {
    if (engine::Input::getKeyDown("x")) {
        progress::addCoins(kDeveloperCoins);
        // The counters hold plain text and do not follow the balance, so each change has to be
        // followed by this call.
        UpdateCoinsText();
    }
}

void MainMenuController::clickSound() {
    auto* source = getComponent<engine::AudioSource>();
    if (source && Button_Sound) source->playOneShot(Button_Sound);
}

void MainMenuController::toggleFade() {
    if (FadePanel) toggleUITweenOf(*FadePanel, "MainMenuController");
}

void MainMenuController::showLoadingScreen() {
    if (!loading) return;
    // Activation comes first because the bar's onEnable cancels any fill and empties the image;
    // the fake load then starts from zero.
    loading->setActive(true);
    if (auto* bar = loading->getComponent<LoadingBarManager>()) bar->StartFakeLoad();
}

// Buttons.

void MainMenuController::PlayButton() {
    clickSound();
    startSequence("MMToLS", MMToLS());
}

void MainMenuController::BackToMM() {
    clickSound();
    startSequence("LSToMM", LSToMM());
}

void MainMenuController::BackToLS() {
    clickSound();
    startSequence("WSToLS", WSToLS());
}

void MainMenuController::ExitFromMain() {
    if (!callByName("exit", "Exit", engine::json::array()))
        engine::log::error("MainMenuController: no exit dialog in the loaded scenes");
}

// levelno is both the mission number and the scene index. Picking 3 stores 3, opens the store, and
// StartLevel later loads scene 3; picking 1 goes straight to LoadingLevel(1).
void MainMenuController::LoadLevel(int levelno) {
    GameManager::RatePopUpCounter++;
    currentLevel = levelno;
    if (LevelContainer::instance) LevelContainer::instance->currentLevel = levelno;
    if (levelno == 1)
        startSequence("LoadingLevel", LoadingLevel(levelno));  // the first mission skips the store
    else
        startSequence("LSToWS", LSToWS());
}

// Depends on an earlier LoadLevel: currentLevel starts at 0, which would ask for scene 0.
void MainMenuController::StartLevel() {
    startSequence("LoadingLevel", LoadingLevel(currentLevel));
}

// Transitions.

engine::Task MainMenuController::MMToLS() {
    // PlayAnim toggles an item's tween, so the call that brought the menu items in also sends them
    // out; LSToMM calls it again for the return.
    ScheduleMenuItems();
    toggleFade();
    co_await engine::wait(1.0);
    toggleFade();
    startSequence("loading1Ad", loading1Ad());
    // The loading screen goes up before the main menu is hidden, about 1 s in. It stays for two
    // more scaled seconds, while its bar fills in one real second.
    showLoadingScreen();
    show(MMPanel, false);
    CloseMainMenuPanel();
    co_await engine::wait(1.0);
    toggleFade();
    co_await engine::wait(1.0);
    // Level buttons are zeroed while the loading screen still covers them, and the panel is
    // activated only afterwards.
    CloseLevelSelection();
    show(LSPanel, true);
    OpenLevelSelection_Anim();
    show(loading, false);
    Rate_Pop_Checker();
    toggleFade();
}

engine::Task MainMenuController::LSToMM() {
    toggleFade();
    co_await engine::wait(1.0);
    show(LSPanel, false);
    CloseLevelSelection();
    // The main menu's buttons are not zeroed here: CloseMainMenuPanel already did that on the way
    // to level selection, both in MMToLS and in the direct start-up.
    show(MMPanel, true);
    OpenMainMenuPanel_Anim();
    ScheduleMenuItems();
    toggleFade();
}

engine::Task MainMenuController::LSToWS() {
    toggleFade();
    co_await engine::wait(1.0);
    CloseLevelSelection();
    show(LSPanel, false);
    // Despite its name this plays nothing; it zeroes the store's items so that the opening
    // sequence has something to grow.
    CloseWeaponSelection_Anim();
    show(WSPanel, true);
    OpenWeaponSelection_Anim();
    show(weaponmodelHolder, true);
    toggleFade();
    ads::HideAllBanner();
}

engine::Task MainMenuController::WSToLS() {
    toggleFade();
    // The weapon models disappear at once, while the store panel stays until the loading screen is
    // up a second later.
    show(weaponmodelHolder, false);
    co_await engine::wait(1.0);
    toggleFade();
    startSequence("loading1Ad", loading1Ad());
    showLoadingScreen();
    CloseWeaponSelection_Anim();
    show(WSPanel, false);
    co_await engine::wait(1.0);
    toggleFade();
    co_await engine::wait(1.0);
    CloseLevelSelection();
    show(LSPanel, true);
    OpenLevelSelection_Anim();
    show(loading, false);
    toggleFade();
}

// Runs about 1 s of fade, 1 s of empty loading screen, then the fill of one real second during
// which the scene loads. The mission therefore starts no earlier than roughly 3 s after the
// button, at normal time scale.
engine::Task MainMenuController::LoadingLevel(int levelno) {
    toggleFade();
    co_await engine::wait(1.0);
    show(weaponmodelHolder, false);
    CloseLevelSelection();
    CloseMainMenuPanel();
    CloseWeaponSelection_Anim();
    toggleFade();
    show(LSPanel, false);
    show(MMPanel, false);
    show(WSPanel, false);
    // Shown without showLoadingScreen, because the fill is started separately one second later,
    // together with the real load.
    if (loading) loading->setActive(true);
    // This only re-arms the delayed menu banner for the next visit; the banners themselves are
    // taken down by HideAllBanner further on.
    HideSmartBanner();
    startSequence("loading2Ad", loading2Ad());
    co_await engine::wait(1.0);
    LoadingBarManager* bar = loading ? loading->getComponent<LoadingBarManager>() : nullptr;
    if (bar) bar->StartFakeLoad();
    auto op = engine::SceneManager::loadSceneAsync(levelno);
    // Our scenes load within a few frames; the mission waits for the bar to fill, so the
    // loading screen reads as one, instead of cutting away from an empty bar.
    op->allowSceneActivation = false;
    // Reports currentLevel, which equals levelno when the sequence is started through LoadLevel or
    // StartLevel.
    metrics::logLevelProgression("Started", currentLevel);
    // Runs beside this sequence, so its half-second delay does not hold up the load.
    startSequence("adadelay", adadelay());
    ads::HideAllBanner();
    if (!op->failed) {
        engine::Ref<engine::ui::Image> fill = bar ? bar->loadingFillImg : nullptr;
        // The image is held by a copied Ref and tested on each check. With no bar, or an image
        // that has gone, the condition counts as met, so a missing image cannot block the mission.
        auto barFull = [fill] { return !fill || fill->fillAmount >= 1.f; };
        co_await engine::wait_until(barFull);
        op->allowSceneActivation = true;
        co_return;
    }
    // A mission whose scene cannot be loaded must not leave the player under the loading
    // screen: the reason is in the log, and the level selection comes back.
    engine::log::error("MainMenuController: mission ", levelno, " cannot be loaded; back to level selection");
    // Repeats the second half of MMToLS. Its two toggles bring this path to four, leaving the fade
    // as it was at the start.
    co_await engine::wait(1.0);
    toggleFade();
    co_await engine::wait(1.0);
    CloseLevelSelection();
    show(LSPanel, true);
    OpenLevelSelection_Anim();
    show(loading, false);
    toggleFade();
}

engine::Task MainMenuController::adadelay() {
    co_await engine::wait(0.5);
    ads::ShowInterstitia();
}

// Panel animations.

void MainMenuController::OpenMainMenuPanel_Anim() {
    startSequence("OpenMainMenuPanel_Enum", OpenMainMenuPanel_Enum());
}

// Zeroes the buttons and leaves the panel object active; callers hide MMPanel themselves where
// they need to. CloseLevelSelection and CloseWeaponSelection_Anim work the same way on their own
// lists.
void MainMenuController::CloseMainMenuPanel() {
    for (auto& b : mainMenuBtns) scaleToZero(b);
}

engine::Task MainMenuController::OpenMainMenuPanel_Enum() {
    for (auto& b : mainMenuBtns) {
        engine::log::info("here");
        // Waiting before each pop puts button k, counted from 1, at 0.2 * k seconds. With five
        // buttons the last starts at 1.0 s and ends at 1.5 s. An empty entry still takes its 0.2
        // s.
        co_await engine::wait(0.2);
        popIn(b, 0.5f, tween::Ease::OutBack);
    }
    co_await engine::wait_realtime(0.2);
    // The banner follows the last pop-in by 0.2 s plus this 3 s delay, both in real time, if
    // canShowBanner still allows it.
    ShowSmartBanner(3.f);
}

void MainMenuController::OpenLevelSelection_Anim() {
    startSequence("OpenLevelSelection_Enum", OpenLevelSelection_Enum());
}

void MainMenuController::CloseLevelSelection() {
    for (auto& b : allLevels) scaleToZero(b);
}

engine::Task MainMenuController::OpenLevelSelection_Enum() {
    for (auto& b : allLevels) {
        // Ten levels would start between 0.08 s and 0.8 s, the last one finishing at about 1.0 s.
        co_await engine::wait(0.08);
        popIn(b, 0.2f, tween::Ease::OutBack);
    }
}

void MainMenuController::OpenWeaponSelection_Anim() {
    startSequence("weaponSelection_Enum", weaponSelection_Enum());
}

void MainMenuController::CloseWeaponSelection_Anim() {
    for (auto& w : weaponItems) scaleToZero(w);
}

engine::Task MainMenuController::weaponSelection_Enum() {
    CheckForBuyHint();
    for (auto& w : weaponItems) {
        // The tween starts before the wait here, so the first item moves at once. Four items start
        // at 0, 0.2, 0.4 and 0.6 s, and the hint hand is considered at 0.9 s.
        if (w) tween::scale(*w, glm::vec3(1.f), 0.5f);  // the package's default easing
        co_await engine::wait(0.2);
    }
    co_await engine::wait(0.1);
    // Read after the items have come in, so a value stored during the animation still counts;
    // anything but 0 keeps the hand from popping in.
    if (progress::get(progress::keys::BuyHint) != 0) co_return;
    if (!hintHand) co_return;
    auto* animator = hintHand->getComponent<engine::Animator>();
    // An enabled animator could write the hand's scale over the tween. It is switched back on
    // after 0.31 s, just past the 0.3 s pop-in.
    if (animator) animator->setEnabled(false);
    popIn(hintHand, 0.3f, tween::Ease::OutBack);
    co_await engine::wait_realtime(0.31);
    // The raw animator pointer is used only while hintHand is still there, since the object may
    // have been destroyed during the wait.
    if (animator && hintHand) animator->setEnabled(true);
}

// Start-up and counters.

void MainMenuController::Start_MainMenu() {
    // The menu draws at 720 lines, through the one resolution routine every screen uses.
    SetScreenResolution(kMenuLines);
    // Loaded before ApplyLevelButtonStates, which works from this field and does not read the
    // store itself.
    LevelsUnlocked = progress::get(progress::keys::LevelsUnlocked, progress::LevelsUnlockedInMenu);
    graphicsQuality = progress::get(progress::keys::Graphics, 1);
    engine::log::info("hmmmmmm");
    ApplyLevelButtonStates();
    // The counters show the balance from the first frame of the menu.
    UpdateCoinsText();
    // Shows the banner directly, without touching canShowBanner, so the delayed one can still
    // follow from the main menu's opening sequence.
    ads::ShowBanner();
    engine::log::error("banner on menu  ");
}

// Only opens levels; buttons past the count keep the state the scene gave them. With 12 buttons, a
// stored 0 opens 1, 5 opens 5 and 50 opens 12. The lower bound is min(1, size) because std::clamp
// needs low <= high, which a plain 1 would break for an empty list.
void MainMenuController::ApplyLevelButtonStates() {
    // Level 1 is always open, and the count never exceeds the buttons (an edited store
    // could try either).
    int open = std::clamp(LevelsUnlocked, std::min(1, int(allLevels.size())), int(allLevels.size()));
    for (int i = 0; i < open; i++) {
        auto& level = allLevels[size_t(i)];
        if (!level) continue;
        if (auto* button = level->getComponent<engine::ui::Button>()) button->interactable = true;
        if (level->childCount() > 0) level->child(0)->setActive(false);
    }
}

void MainMenuController::UpdateCoinsText() {
    for (auto& t : coinsText)
        if (t) t->text = std::to_string(progress::get(progress::keys::TotalCoins));
}

void MainMenuController::ShowSmartBanner(float waitTime) {
    // The first call closes this gate, so returning to the main menu does not start another
    // delayed banner until HideSmartBanner opens it again.
    if (!canShowBanner) return;
    canShowBanner = false;
    startSequence("SmartBanner", SmartBanner(waitTime));
}

engine::Task MainMenuController::SmartBanner(float waitTime) {
    engine::log::info("OPening banner");
    co_await engine::wait_realtime(waitTime);
    ads::ShowBanner();
    engine::log::error("banner on menu ");
}

void MainMenuController::HideSmartBanner() {
    canShowBanner = true;
}

engine::Task MainMenuController::loading1Ad() {
    co_await engine::next_frame();
}

engine::Task MainMenuController::loading2Ad() {
    co_await engine::next_frame();
    engine::log::info("Loading 2");
}

void MainMenuController::CallMainMenuAd() {
    startSequence("MainMenuAd", MainMenuAd());
}

engine::Task MainMenuController::MainMenuAd() {
    co_await engine::next_frame();
    engine::log::info("Main MEnu");
}

void MainMenuController::ScheduleMenuItems() {
    for (auto& item : MMItems) {
        if (!item) continue;
        auto* anim = item->getComponent<PlayUIAnim>();
        if (!anim) {
            engine::log::error("MainMenuController: menu item ", item->path(), " has no PlayUIAnim");
            continue;
        }
        // The delayed call holds a Ref instead of the raw pointer, because the item may be
        // destroyed before its delay has passed.
        engine::Ref<PlayUIAnim> ref(anim);
        invoke(
            [ref] {
                if (ref) ref->PlayAnim();
            },
            anim->delay, false, "MenuItem");
    }
}

ENGINE_REGISTER(MainMenuController)
void MainMenuController::describe(engine::Describe<MainMenuController>& d) {
    using M = MainMenuController;
    // These strings are the names used for run-time lookup, the way callByName finds the exit
    // dialog. Changing one breaks such lookups although the code still compiles. The static values
    // go through getter and setter pairs, since a static has no member pointer to register.
    d.field("weaponmodelHolder", &M::weaponmodelHolder)
        .field("LevelsUnlocked", &M::LevelsUnlocked)
        .field("Button_Sound", &M::Button_Sound)
        .field("MMItems", &M::MMItems)
        .field("MMPanel", &M::MMPanel)
        .field("LSPanel", &M::LSPanel)
        .field("WSPanel", &M::WSPanel)
        .field("notEnoughCoinsPanel", &M::notEnoughCoinsPanel)
        .field("coinsText", &M::coinsText)
        .field("FadePanel", &M::FadePanel)
        .field("allLevels", &M::allLevels)
        .field("loading", &M::loading)
        .field("SettingsPanel", &M::SettingsPanel)
        .field("lowQ", &M::lowQ)
        .field("highQ", &M::highQ)
        .field("graphicsQuality", &M::graphicsQuality)
        .field("RatePanel", &M::RatePanel)
        .field("RatePopUp", &M::RatePopUp)
        .field("buyHintPanel", &M::buyHintPanel)
        .field("allOtherButtons", &M::allOtherButtons)
        .field("buyableWeaponBtn", &M::buyableWeaponBtn)
        .field("hintHand", &M::hintHand)
        .field("startMissionBtn", &M::startMissionBtn)
        .field("mainMenuBtns", &M::mainMenuBtns)
        .field("weaponItems", &M::weaponItems)
        .field("canShowBanner", &M::canShowBanner)
        .field("ratePageUrl", &M::ratePageUrl)
        .field("developerPageUrl", &M::developerPageUrl)
        .field("privacyPageUrl", &M::privacyPageUrl)
        // The process-wide values, for the driver and QA.
        .property<bool>(
            "DirectLS", [](const M&) { return M::DirectLS; }, [](M&, bool v) { M::DirectLS = v; })
        .property<bool>(
            "isSecondLoad", [](const M&) { return M::isSecondLoad; }, [](M&, bool v) { M::isSecondLoad = v; })
        .property<int>(
            "currentLevel", [](const M&) { return M::currentLevel; }, [](M&, int v) { M::currentLevel = v; })
        .method("PlayButton", &M::PlayButton)
        .method("BackToMM", &M::BackToMM)
        .method("BackToLS", &M::BackToLS)
        .method("ExitFromMain", &M::ExitFromMain)
        .method("LoadLevel", &M::LoadLevel)
        .method("StartLevel", &M::StartLevel)
        .method("MMToLS", &M::MMToLS)
        .method("LSToMM", &M::LSToMM)
        .method("LSToWS", &M::LSToWS)
        .method("WSToLS", &M::WSToLS)
        .method("LoadingLevel", &M::LoadingLevel)
        .method("adadelay", &M::adadelay)
        .method("OpenMainMenuPanel_Anim", &M::OpenMainMenuPanel_Anim)
        .method("CloseMainMenuPanel", &M::CloseMainMenuPanel)
        .method("OpenLevelSelection_Anim", &M::OpenLevelSelection_Anim)
        .method("CloseLevelSelection", &M::CloseLevelSelection)
        .method("OpenWeaponSelection_Anim", &M::OpenWeaponSelection_Anim)
        .method("CloseWeaponSelection_Anim", &M::CloseWeaponSelection_Anim)
        .method("Start_MainMenu", &M::Start_MainMenu)
        .method("UpdateCoinsText", &M::UpdateCoinsText)
        .method("ShowSmartBanner", &M::ShowSmartBanner)
        .method("HideSmartBanner", &M::HideSmartBanner)
        .method("loading1Ad", &M::loading1Ad)
        .method("loading2Ad", &M::loading2Ad)
        .method("CallMainMenuAd", &M::CallMainMenuAd)
        .method("Rate_Pop_Checker", &M::Rate_Pop_Checker)
        .method("CheckForBuyHint", &M::CheckForBuyHint)
        .method("Settings", &M::Settings)
        .method("Rate", &M::Rate)
        .method("More", &M::More)
        .method("PrivacyPolicy", &M::PrivacyPolicy)
        .method("RatePanel_Close", &M::RatePanel_Close)
        .method("RatePanel_NotNow", &M::RatePanel_NotNow)
        .method("_RatePanelRate", &M::_RatePanelRate)
        .method("OnClick_BuyWeaponButtonFromHint", &M::OnClick_BuyWeaponButtonFromHint)
        .method("OpenHand_Anim", &M::OpenHand_Anim)
        .method("LowQ", &M::LowQ)
        .method("HighQ", &M::HighQ);
}

}  // namespace game
