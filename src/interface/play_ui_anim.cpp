/*
 * Forwards PlayAnim() to the shared tween toggle, so a second call reverses the first; delay is
 * only stored here.
 */
#include "interface/play_ui_anim.h"

#include "interface/play_easy_ui_tween.h"

namespace game {

void PlayUIAnim::PlayAnim() {
    toggleUITweenOf(gameObject(), "PlayUIAnim");
}

ENGINE_REGISTER(PlayUIAnim)
void PlayUIAnim::describe(engine::Describe<PlayUIAnim>& d) {
    d.field("delay", &PlayUIAnim::delay).method("PlayAnim", &PlayUIAnim::PlayAnim);
}

}  // namespace game
