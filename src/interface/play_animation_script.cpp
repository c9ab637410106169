/*
 * Picks an animation variant whenever the object is enabled and plays or blends states on request.
 * The animator is settled in onEnable(), where one on the same object replaces the assigned
 * reference; the play methods then use it and log an error when there is none.
 */
#include "interface/play_animation_script.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

namespace {
constexpr float kCrossFade = 0.1f;  // of the target state's length
}

// The draw excludes its upper bound, so range(1, 3) gives 1 or 2.
void PlayAnimationScript::onEnable() {
    if (auto* own = getComponent<engine::Animator>()) animator = own;
    // Each showing picks one of the two variants the controller offers.
    if (animator) animator->setInteger("AnyAni", engine::Random::range(1, 3));
}

void PlayAnimationScript::AnimPlay() {
    if (!animator) {
        engine::log::error("PlayAnimationScript: ", gameObject().path(), " has no animator");
        return;
    }
    animator->play(Playcurrentanim);
}

void PlayAnimationScript::PlayAnims() {
    PlayAnims(stateNames);
}

void PlayAnimationScript::PlayAnims(const std::vector<std::string>& stateAnims) {
    if (!animator) {
        engine::log::error("PlayAnimationScript: ", gameObject().path(), " has no animator");
        return;
    }
    // With the entries "Idle" and "", layer 0 blends to "Idle" and layer 1 to "Null"; an empty
    // entry keeps the later ones on their own layers.
    for (size_t i = 0; i < stateAnims.size(); i++)
        animator->crossFade(stateAnims[i].empty() ? "Null" : stateAnims[i], kCrossFade, int(i));
}

ENGINE_REGISTER(PlayAnimationScript)
void PlayAnimationScript::describe(engine::Describe<PlayAnimationScript>& d) {
    // PlayAnims is overloaded, so each cast selects the member that is registered.
    d.field("animator", &PlayAnimationScript::animator)
        .field("stateNames", &PlayAnimationScript::stateNames)
        .field("Playcurrentanim", &PlayAnimationScript::Playcurrentanim)
        .method("AnimPlay", &PlayAnimationScript::AnimPlay)
        .method("PlayAnims", static_cast<void (PlayAnimationScript::*)()>(&PlayAnimationScript::PlayAnims))
        .method("PlayAnims", static_cast<void (PlayAnimationScript::*)(const std::vector<std::string>&)>(
                                 &PlayAnimationScript::PlayAnims));
}

}  // namespace game
