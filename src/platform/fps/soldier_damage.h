#pragma once
// A soldier's hit points and death. Hits land on HitZone colliders of the soldier's body
// (the head counts far more than the body). The first time the points reach 0 the
// DeathListener on the soldier's object (the game's enemy script) is called, once, before
// the soldier's own death plays: the AI stops and the body falls and stays. When the fatal
// hit came from the player, a draw at most `sloMoDeathChance` plays the slow-motion death.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ray.h"
#include "engine/data/registry.h"

namespace platform::fps {

enum class Zone { Body = 0, Head = 1 };

// On each collider object of a soldier's body: which zone a hit there counts as.
// A hit counts when the round passes within `radius` of the object's centre, so a shot
// past the head but inside the soldier's movement capsule misses.
class HitZone : public engine::Behaviour {
public:
    Zone zone = Zone::Body;
    float radius = 0.2f;
    static void describe(engine::Describe<HitZone>& d);
};

struct HitInfo {
    float damage = 0.f;
    Zone zone = Zone::Body;
    bool fromPlayer = false;
    glm::vec3 point{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
};

class SoldierDamage : public engine::Behaviour {
public:
    float hitPoints = 100.f;
    float sloMoDeathChance = 0.f;
    float headMultiplier = 4.f;
    float bodyMultiplier = 1.f;
    bool dead = false;
    std::string deathClip = "death";
    float sloMoTimeScale = 0.3f;
    float sloMoDuration = 1.5f;  // seconds of real time

    void takeHit(const HitInfo& hit);
    // Which zone a round along `ray` strikes first, and where; false when it passes by every
    // zone. A soldier without zones is struck in the body wherever the round meets it.
    bool zoneAlong(const engine::Ray& ray, float maxDistance, Zone& zone, glm::vec3& point) const;
    // A body hit that did not come from the player (scene events, the automation driver).
    void ApplyDamage(float amount);

    static void describe(engine::Describe<SoldierDamage>& d);

private:
    void die(const HitInfo& fatal);
    engine::Task Fall();
};

}  // namespace platform::fps
