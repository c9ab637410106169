#pragma once
// The menu scene's start-up, on the full-screen splash: it brings the menu up in one of three
// ways. The first menu of a run plays the full splash (6 s); a menu reached again later (a
// mission's menu button) plays a short one (1 s); going on to the next mission from a result
// screen comes back straight onto level selection. When the splash goes away the consent
// object is shown, which asks for consent on the first run.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class MainMenuController;

class loading : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Mainmenu;   // carries the MainMenuController
    engine::Ref<engine::GameObject> fadePanel;  // a PlayUIAnim toggles its tween
    engine::Ref<engine::GameObject> Consent;

    void start() override;
    void onDisable() override;

    engine::Task st();
    void DirectLS();

    static void describe(engine::Describe<loading>& d);

private:
    MainMenuController* menuController() const;
    void playFade();
    void revealMenu();
    void hideSplashImage();
};

}  // namespace game
