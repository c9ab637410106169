#pragma once
// What a round or a knife strikes and what that does: a soldier takes the hit in the zone
// the round passes through (his movement capsule alone does not count, so a shot past his
// head flies on), the player loses hit points, anything else just stops the round.
#include "engine/core/game_object.h"
#include "engine/core/ray.h"
#include "platform/fps/soldier_damage.h"

namespace platform::fps {

struct Strike {
    engine::GameObject* object = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    Zone zone = Zone::Body;
};

// The first thing struck along the ray within maxDistance on the default ray layers, never
// the shooter's own body. Soldiers' rounds pass their comrades by (`passSoldiers`): a
// soldier never kills another, so only the player's shots count toward the mission.
bool traceRound(const engine::Ray& ray, float maxDistance, const engine::GameObject* shooter, Strike& out,
                bool passSoldiers = false);

// Hands the hit to a soldier or the player; true when it reached one of them.
bool deliverHit(engine::GameObject& struck, const HitInfo& hit);

// Leaves the impact puff prefab at a point (removed after `lifetime` seconds).
void spawnImpact(const std::string& prefab, glm::vec3 point, glm::vec3 normal, float lifetime);

}  // namespace platform::fps
