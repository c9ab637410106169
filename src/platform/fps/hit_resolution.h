#pragma once
// What a bullet or a knife does to what it strikes: a soldier takes the hit in the zone
// given, the player loses hit points, anything else just stops the round.
#include "engine/core/game_object.h"
#include "platform/fps/soldier_damage.h"

namespace platform::fps {

// Returns true when the hit reached a soldier or the player.
bool deliverHit(engine::GameObject& struck, const HitInfo& hit);

}  // namespace platform::fps
