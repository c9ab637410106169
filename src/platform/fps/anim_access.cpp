/*
 * Looks up the object's animation component on each call and forwards to it only while it is
 * active and enabled. Starting a clip also requires that the clip exists, so a missing one leaves
 * the current animation untouched.
 */
#include "platform/fps/anim_access.h"

#include "engine/anim/animation.h"

namespace platform::fps::anim {

namespace {
engine::Animation* of(engine::GameObject& go) {
    auto* a = go.getComponent<engine::Animation>();
    return a && a->isActiveAndEnabled() ? a : nullptr;
}
}  // namespace

bool hasClip(engine::GameObject& go, const std::string& clip) {
    auto* a = of(go);
    return a && a->state(clip);
}

void crossFade(engine::GameObject& go, const std::string& clip, float seconds) {
    if (auto* a = of(go); a && a->state(clip)) a->crossFade(clip, seconds);
}

void play(engine::GameObject& go, const std::string& clip) {
    if (auto* a = of(go); a && a->state(clip)) a->play(clip);
}

bool isPlaying(engine::GameObject& go, const std::string& clip) {
    auto* a = of(go);
    return a && a->isPlaying(clip);
}

}  // namespace platform::fps::anim
