/*
 * Passes each starting copy, with the shared static reference, to keepSingleCopy, which settles
 * whether that copy stays.
 */
#include "frontend/make_object_singleton.h"

#include "engine/core/game_object.h"

namespace game {

engine::Ref<MakeObjectSingleton> MakeObjectSingleton::instance;

void MakeObjectSingleton::start() {
    engine::keepSingleCopy(instance, this);
}

ENGINE_REGISTER(MakeObjectSingleton)
void MakeObjectSingleton::describe(engine::Describe<MakeObjectSingleton>&) {}

}  // namespace game
