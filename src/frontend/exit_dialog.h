#pragma once
// The "leave the game?" dialog on the back key (Escape on a desktop). One copy lives for the
// whole run, so the back key asks in the missions too. While it is open the game stands
// still; No puts back the time scale that held before it opened (a paused mission stays
// paused under its pause window), Yes quits.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class exit : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ExitPanel;  // the dialog, with an open/close tween
    bool exitcall = false;                      // opened and not closed since
    bool closepanel = false;                    // closed since it was last opened

    static engine::Ref<engine::GameObject> instanc;

    void start() override;
    void update() override;

    void Exit();
    void exitclose();
    void Quit();
    engine::Task ExitAd();

    static void describe(engine::Describe<exit>& d);

private:
    float timeScaleBeforeOpen_ = 1.f;
};

}  // namespace game
