/*
 * Opens the exit panel on escape, sets the time scale to 0 while it is up and asks for an ad a
 * frame later. One instance outlives scene loads. Opening and closing make the same toggling tween
 * call, so exitcall and closepanel have to make them alternate.
 */
#include "frontend/exit_dialog.h"

#include "ads/ads_master.h"
#include "engine/app/app.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "interface/play_easy_ui_tween.h"

namespace game {

engine::Ref<engine::GameObject> exit::instanc;

void exit::start() {
    if (instanc && instanc.get() != &gameObject()) {
        // The menu scene loaded again brings a second dialog: the first one stays.
        gameObject().setActive(false);
        engine::destroy(&gameObject());
        return;
    }
    engine::dontDestroyOnLoad(&gameObject());
    instanc = &gameObject();
}

void exit::update() {
    if (engine::Input::getKeyDown("escape") && !exitcall) Exit();
}

void exit::Exit() {
    if (exitcall) return;
    if (ExitPanel) toggleUITweenOf(*ExitPanel, "exit");
    exitcall = true;
    // The exitcall check above matters here: a second Exit while the panel is up would save 0, and
    // exitclose would then leave time stopped.
    timeScaleBeforeOpen_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
    closepanel = false;
    startSequence("ExitAd", ExitAd());
}

engine::Task exit::ExitAd() {
    // Lets one frame pass, so the ad call does not run inside Exit itself.
    co_await engine::next_frame();
    ads::ShowInterstitia();
    engine::log::error("ads on exit");
    engine::log::info("Exit AD");
}

void exit::exitclose() {
    // A repeated close would make the toggle call again with no opening in between.
    if (closepanel) return;
    exitcall = false;
    closepanel = true;
    if (ExitPanel) toggleUITweenOf(*ExitPanel, "exit");
    engine::Time::setTimeScale(timeScaleBeforeOpen_);
}

void exit::Quit() {
    engine::requestQuit(0);
}

ENGINE_REGISTER(exit)
void exit::describe(engine::Describe<exit>& d) {
    d.field("ExitPanel", &exit::ExitPanel)
        .field("exitcall", &exit::exitcall)
        .field("closepanel", &exit::closepanel)
        .method("Exit", &exit::Exit)
        .method("exitclose", &exit::exitclose)
        .method("Quit", &exit::Quit);
}

}  // namespace game
