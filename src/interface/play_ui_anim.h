#pragma once
// A menu decoration that the main menu asks to play its open/close tween, `delay` seconds
// after the menu schedules its items; the loading start-up plays the fade panel the same way.
#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace game {

class PlayUIAnim : public engine::Behaviour {
public:
    float delay = 0.f;

    void PlayAnim();

    static void describe(engine::Describe<PlayUIAnim>& d);
};

}  // namespace game
