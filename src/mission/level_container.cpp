/*
 * Settles in awake which copy the static instance refers to, so code reading instance must run
 * after that.
 */
#include "mission/level_container.h"

namespace game {

engine::Ref<LevelContainer> LevelContainer::instance;

void LevelContainer::awake() {
    engine::keepSingleCopy(instance, this);
}

ENGINE_REGISTER(LevelContainer)
void LevelContainer::describe(engine::Describe<LevelContainer>& d) {
    d.field("currentLevel", &LevelContainer::currentLevel);
}

}  // namespace game
