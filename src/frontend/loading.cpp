/*
 * Brings the menu scene up from start(), which branches on the process-wide DirectLS flag. When it
 * is set, DirectLS() opens level selection within the same call; otherwise the st sequence plays a
 * splash whose length depends on isSecondLoad. Both paths drive the MainMenuController, found on
 * Mainmenu or through MMC. st ends by deactivating its own object, and that is what makes
 * onDisable show Consent.
 */
#include "frontend/loading.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/ui/graphic.h"
#include "frontend/main_menu_controller.h"
#include "interface/play_ui_anim.h"

namespace game {

namespace {
constexpr int kNeverSleep = -1;
}

// Asks the Mainmenu object first, because MMC is filled only by the controller's onEnable. The
// result can be null.
MainMenuController* loading::menuController() const {
    if (Mainmenu)
        if (auto* c = Mainmenu->getComponent<MainMenuController>()) return c;
    return MainMenuController::MMC.get();
}

void loading::start() {
    engine::Screen::setSleepTimeout(kNeverSleep);
    if (MainMenuController::DirectLS) {
        engine::log::info("DirectLS");
        DirectLS();
    } else {
        engine::log::info("Here");
        startSequence("st", st());
    }
    playFade();
}

void loading::onDisable() {
    // Hiding the splash hands over to the consent dialog. Leaving the menu scene disables it
    // too (its layer goes first), while it is still shown itself: that must not start the
    // consent dialog on the way out.
    if (gameObject().activeSelf() || !Consent || Consent->destroyed()) return;
    Consent->setActive(true);
}

void loading::playFade() {
    if (!fadePanel) return;
    if (auto* anim = fadePanel->getComponent<PlayUIAnim>())
        anim->PlayAnim();
    else
        engine::log::error("loading: the fade panel has no PlayUIAnim");
}

engine::Task loading::st() {
    // The fade toggles three times on either branch, counting the one in start(): at 0, 4 and 6 s
    // here, and at 0, one frame and about 1 s in the short one.
    if (!MainMenuController::isSecondLoad) {
        engine::log::info("!SecondLoad");
        co_await engine::wait(2.0);
        co_await engine::wait(2.0);
        playFade();
        co_await engine::wait(2.0);
        revealMenu();
        MainMenuController::isSecondLoad = true;
        playFade();
        gameObject().setActive(false);
    } else {
        engine::log::info("inElse");
        co_await engine::next_frame();
        playFade();
        co_await engine::wait(1.0);
        hideSplashImage();
        playFade();
        revealMenu();
        gameObject().setActive(false);
    }
}

void loading::revealMenu() {
    MainMenuController* own = Mainmenu ? Mainmenu->getComponent<MainMenuController>() : nullptr;
    if (own) {
        // The buttons go to zero scale before the panel is activated, so they pop in instead of
        // appearing at full size first.
        own->CloseMainMenuPanel();
        if (own->MMPanel) own->MMPanel->setActive(true);
        own->OpenMainMenuPanel_Anim();
    }
    if (Mainmenu) Mainmenu->setActive(true);
    // Read only after Mainmenu is activated, since its onEnable sets MMC.
    MainMenuController* mmc = MainMenuController::MMC.get();
    if (!mmc) {
        engine::log::error("loading: no main menu controller to reveal");
        return;
    }
    mmc->Start_MainMenu();
    mmc->CallMainMenuAd();
    mmc->ScheduleMenuItems();
}

void loading::hideSplashImage() {
    // The splash's picture is its own image with the title drawn over it.
    for (auto* g : gameObject().getComponentsInChildren<engine::ui::Graphic>(true)) g->setEnabled(false);
}

void loading::DirectLS() {
    MainMenuController* own = menuController();
    if (!own) {
        engine::log::error("loading: no main menu controller for the level selection");
        return;
    }
    own->CloseMainMenuPanel();
    hideSplashImage();
    MainMenuController* mmc = MainMenuController::MMC ? MainMenuController::MMC.get() : own;
    mmc->Start_MainMenu();
    mmc->CloseLevelSelection();
    if (mmc->LSPanel) mmc->LSPanel->setActive(true);
    mmc->OpenLevelSelection_Anim();
    mmc->Rate_Pop_Checker();
    if (mmc->MMPanel) mmc->MMPanel->setActive(false);
    // Consumed once level selection is up, so the next menu start plays a splash unless the flag
    // is set again.
    MainMenuController::DirectLS = false;
}

ENGINE_REGISTER(loading)
void loading::describe(engine::Describe<loading>& d) {
    d.field("Mainmenu", &loading::Mainmenu)
        .field("fadePanel", &loading::fadePanel)
        .field("Consent", &loading::Consent)
        .method("st", &loading::st)
        .method("DirectLS", &loading::DirectLS);
}

}  // namespace game
