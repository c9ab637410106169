#pragma once
// The scene's own parameterless events: listeners are bound in the scene file (object,
// component, operation, optional fixed argument) and raising one calls them in the order
// they were bound. The mission's "all enemies killed" and each soldier's death use it.
#include "engine/data/event.h"

namespace game {

using CustomEvent = engine::Event;

}  // namespace game
