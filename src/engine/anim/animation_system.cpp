/*
 * Advances the registered Animation and Animator objects once per late frame, animations first.
 * Both lists hold bare pointers, so an object has to be removed before it dies.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace engine {

AnimationSystem& AnimationSystem::get() {
    static AnimationSystem system;
    // A static initialiser runs once, so later calls don't add the system to the world again.
    static bool installed = (World::get().addSystem(&system), true);
    (void)installed;
    return system;
}

void AnimationSystem::lateFrame() {
    float dt = Time::deltaTime();
    // A clip's events may enable or disable other animated objects: walk copies.
    auto animations = animations_;
    // The lookup skips an Animation removed since the copy was made; one added meanwhile waits for
    // the next frame.
    for (Animation* a : animations)
        if (std::find(animations_.begin(), animations_.end(), a) != animations_.end()) a->advance(dt);
    auto animators = animators_;
    for (Animator* a : animators)
        if (std::find(animators_.begin(), animators_.end(), a) != animators_.end()) a->advance(dt);
}

void AnimationSystem::add(Animation* a) {
    if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}
void AnimationSystem::remove(Animation* a) {
    std::erase(animations_, a);
}
void AnimationSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::remove(Animator* a) {
    std::erase(animators_, a);
}

}  // namespace engine
