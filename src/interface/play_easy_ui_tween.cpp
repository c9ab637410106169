/*
 * Flips the UITween on an object between open and closed; start() does so once for its own object,
 * and other components share the helper, passing their name for the error log.
 */
#include "interface/play_easy_ui_tween.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "platform/tween/ui_tween.h"

namespace game {

bool toggleUITweenOf(engine::GameObject& go, const char* who) {
    auto* tween = go.getComponent<platform::tween::UITween>();
    if (!tween) {
        engine::log::error(who, ": ", go.path(), " has no UITween to play");
        return false;
    }
    tween->toggle();
    return true;
}

void PlayEasyUITween::start() {
    toggleUITweenOf(gameObject(), "PlayEasyUITween");
}

ENGINE_REGISTER(PlayEasyUITween)
void PlayEasyUITween::describe(engine::Describe<PlayEasyUITween>& d) {}

}  // namespace game
