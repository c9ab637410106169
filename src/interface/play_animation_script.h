#pragma once
// Drives a character's or widget's animator: each time the object is shown it draws one of
// two variants through the integer "AnyAni" (1 or 2); buttons and animation events play a
// state at once or cross-fade every layer to a named state.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/registry.h"

namespace engine {
class Animator;
}

namespace game {

class PlayAnimationScript : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    std::vector<std::string> stateNames;  // one per layer, by layer index
    std::string Playcurrentanim;

    void onEnable() override;
    void AnimPlay();
    void PlayAnims();
    // Layer i cross-fades to entry i; an empty entry means the state "Null".
    void PlayAnims(const std::vector<std::string>& stateAnims);

    static void describe(engine::Describe<PlayAnimationScript>& d);
};

}  // namespace game
