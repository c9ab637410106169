#pragma once
// The bar of a loading screen. Showing the screen empties the bar; the fake load fills it in
// one second whatever the real load does (the menu's transitions and the result screens use
// it while they load the scene themselves); the asynchronous load follows the engine's real
// progress, holding activation back at 0.9 for one more second.
//
// The fake fill runs on real time: the result screens show it while play is frozen.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine::ui {
class Image;
}

namespace game {

class LoadingBarManager : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Image> loadingFillImg;

    void onEnable() override;
    void StartFakeLoad();
    engine::Task AsyncLoadScene(int levelno);

    static void describe(engine::Describe<LoadingBarManager>& d);
};

}  // namespace game
